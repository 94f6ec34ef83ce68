#pragma once

#include "support/ui_icons.h"
#include "support/ui_themed_widget.h"

#include <functional>
#include <optional>

class UiInput;
class UiMenuListItem;
class UiInputController;
class UiTag;

// What the keys in a palette's filter input do: Up and Down move the highlight through the
// commands (`step` of −1 or 1) and Enter picks the highlighted one; the input keeps the keyboard.
struct AppCommandsKeys {
    std::function<void(int step)> step;
    std::function<void()> pick;
};

// The body of the command palettes: the filter input with the count of the items the commands
// act on, a divider and the list of commands.
class AppCommandsDialog : public UiThemedWidget {
    Q_OBJECT

public:
    AppCommandsDialog(UiInputController *filter, int itemCount, QWidget *commands, AppCommandsKeys keys = {},
                      QWidget *parent = nullptr);

    // The palette is 104 u2 by 80 u2; its close button sits 2 u2 higher than a dialog's.
    static double getDialogWidth(const UiTheme &theme) { return 104 * theme.size().u2(); }
    static double getDialogHeight(const UiTheme &theme) { return 80 * theme.size().u2(); }
    static QPointF getCloseButtonOffset(const UiTheme &theme) { return {0, -2 * theme.size().u2()}; }

    UiInput *input() const { return _input; }
    UiTag *countTag() const { return _count; }

    // A command of the list: its icon, its name and the description under it; a tinted command
    // takes its colour, the others' names `plainColor` (none: the menu's text colour).
    static UiMenuListItem *commandRow(const UiThemePtr &theme, const QString &name,
                                      const std::optional<QString> &description, UiIconGlyph icon,
                                      std::optional<QColor> color = std::nullopt,
                                      std::optional<QColor> plainColor = std::nullopt);

protected:
    void themeChanged() override;

private:
    class InputRow;
    InputRow *_row;
    UiInput *_input;
    UiTag *_count;
};

// The palettes' footer: how to move through the list, pick and cancel with the keyboard.
class AppCommandsDialogFooter : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppCommandsDialogFooter(QWidget *parent = nullptr);

    // 4 u2 left and right, 1.5 u2 above and below.
    static QMarginsF getPadding(const UiTheme &theme);

protected:
    void themeChanged() override;
};
