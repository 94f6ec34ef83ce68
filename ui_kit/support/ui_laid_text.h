#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>

// One line of text as painted lists and tags draw it: laid out as it is, and elided to `width`
// only when it does not fit.
QStaticText uiLaidText(const QString &text, const QFont &font, double width);

// The same, laid out once per text, font and whole width and remembered while it is in use: a
// screenful of rows repeats its texts at every frame. Main thread only.
const QStaticText &uiKeptLaidText(const QString &text, const QFont &font, double width);
