#pragma once

#include <QFont>
#include <QString>

// The advance of one line of `text` in `font`, measured once and remembered while it is in use:
// painted lists measure the same texts at every frame. Main thread only.
double uiTextWidth(const QFont &font, const QString &text);
