#pragma once

#include "popover_button.h"
#include "support/ui_themed_widget.h"

#include <optional>

class UiButton;

// Opens a popover menu: the kit's look of the popover (an overlay-coloured box with a thin
// border, the menu shadow and a quick fade-in) and its placement defaults. Without a trigger
// of the caller's it shows a small "more" icon button that opens the menu.
class UiMenuButton : public UiThemedWidget {
    Q_OBJECT

public:
    struct Options {
        // The menu, built at each opening; the parameters close it and tell the trigger's size.
        std::function<QWidget *(const PopoverMenuContentBuilderParams &)> menuBuilder;
        // The trigger, given the callback that opens the menu; null (or building nothing)
        // gives the default trigger.
        std::function<QWidget *(std::function<void()> open)> builder;
        bool enabled = true;
        // Off only for suggestions under a field being typed in (see PopoverButton::Options).
        bool focusMenuOnOpen = true;
        // The arrow's shift along the menu's edge, for a trigger of the caller's; without one
        // the arrow sits at the menu's edge on the trigger's side.
        std::optional<double> arrowOffset;
        // The menu's shift from its place; (0, 2·u1) when absent.
        std::optional<QPointF> offset;
        PopoverAlignment alignment = PopoverAlignment::bottomLeft();
        PopoverButtonController *controller = nullptr;
        // Else the theme of the nearest provider.
        UiThemePtr theme;
    };

    explicit UiMenuButton(Options options, QWidget *parent = nullptr);

    PopoverButton *popover() const { return _popover; }
    QWidget *trigger() const { return _popover->button(); }
    PopoverButtonController *controller() const { return _popover->controller(); }
    void setMenuEnabled(bool enabled);

protected:
    void themeChanged() override;

private:
    // Sizes and colours that come from the theme.
    void applyTheme();

    Options _options;
    UiButton *_defaultTrigger = nullptr;
    PopoverButton *_popover = nullptr;
};
