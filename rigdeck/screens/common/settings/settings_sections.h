#pragma once

#include "popover_button.h"
#include "screens/common/app_icons.h"
#include "ui_components/status_bg/ui_status_bg.h"
#include "util/streams/stream_subject.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class UiInputController;

// The small parts the settings editors are made of.
namespace settings_sections {

// A bordered box with an icon and a text, in the colours of `type`.
QWidget *notice(const QString &text, UiStatusBgType type = UiStatusBgType::section,
                UiIconGlyph icon = AppIcons::information);
// A labelled number input followed by its unit, named after its label key.
QWidget *unitInput(UiInputController &input, const QString &labelKey, const QString &unitKey);
// A titled row with a switch bound to `subject` (and an optional description under the title).
QWidget *switchSection(const QString &title, StreamSubject<bool> &subject, const QString &description = {});
// A line, with a title before it when one is given.
QWidget *separator(const QString &title);
// `child` in a box `widthUnits` u2 wide at every scale.
QWidget *unitsWide(QWidget *child, double widthUnits);
// Shows or hides a part of an editor; a part shown in a visible window fades in over 200 ms.
void setShown(QWidget *part, bool shown);

// One row of a choice menu: its text (or a widget of its own), its name for tests, what
// choosing it does and an icon before it.
struct MenuEntry {
    QString text;
    QString name;
    std::function<void()> choose;
    QWidget *child = nullptr; // shown in place of the text; the row takes ownership
    std::optional<UiIconGlyph> icon = std::nullopt;
};
// The rows of a popover that offers a choice, at least as wide as the field that opened it and
// scrolling when the window is too low for them all; choosing one closes the popover, then acts.
QWidget *menu(const std::vector<MenuEntry> &entries, const PopoverMenuContentBuilderParams &params);

} // namespace settings_sections
