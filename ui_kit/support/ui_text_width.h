#pragma once

#include <QFont>
#include <QString>

// The advance of one line of `text` in `font`, measured once and remembered while it is in use:
// painted lists measure the same texts at every frame. Main thread only.
double uiTextWidth(const QFont &font, const QString &text);

// A font's hash for the kept measures and layouts: the size and weight that tell a list's few fonts
// apart, not the families' names, which are long to hash. The caches compare their fonts whole.
size_t uiFontHash(const QFont &font);
