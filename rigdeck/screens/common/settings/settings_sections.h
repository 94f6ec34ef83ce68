#pragma once

#include "util/streams/stream_subject.h"

#include <QString>

class QWidget;

// The small parts the settings editors are made of.
namespace settings_sections {

// A bordered box with an information icon and a text, in the neutral or the accent colours.
QWidget *notice(const QString &text, bool accent = false);
// A titled row with a switch bound to `subject` (and an optional description under the title).
QWidget *switchSection(const QString &title, StreamSubject<bool> &subject, const QString &description = {});
// A line, with a title before it when one is given.
QWidget *separator(const QString &title);
// Shows or hides a part of an editor; a part shown in a visible window fades in over 200 ms.
void setShown(QWidget *part, bool shown);

} // namespace settings_sections
