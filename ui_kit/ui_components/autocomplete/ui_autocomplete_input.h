#pragma once

#include "support/ui_themed_widget.h"
#include "ui_components/autocomplete/ui_autocomplete_menu.h"

#include <QPointer>
#include <functional>

class PopoverButtonController;
class UiInputController;
class UiMenuButton;

// A text input with suggestions under it. While the input has the focus and there are options
// for its text, a popover lists them with the typed text highlighted; choosing one writes it
// into the input. The popover never takes the keyboard from the input.
class UiAutocompleteInput : public UiThemedWidget {
    Q_OBJECT

public:
    // The options for a text, in display order; runs on every change of the text.
    using OptionsBuilder = std::function<QStringList(const QString &text)>;
    // Builds the input (usually a UiInput) over the controller.
    using InputBuilder = std::function<QWidget *(UiInputController *controller)>;

    // The controller stays its owner's.
    UiAutocompleteInput(UiThemePtr theme, UiInputController *controller, OptionsBuilder optionsBuilder,
                        InputBuilder inputBuilder, QWidget *parent = nullptr);
    ~UiAutocompleteInput() override;

    bool isMenuOpen() const;
    bool isMenuHovered() const { return _menuHovered; }
    // The open list of suggestions, or null.
    UiAutocompleteMenu *menu() const { return _menu; }
    UiMenuButton *menuButton() const { return _menuButton; }

private:
    bool isOptionsAvailable() const;
    void showMenu();
    void hideMenu();
    void textChanged(const QString &text);
    void focusChanged(bool hasFocus);
    void setSuggestion(const QString &option);
    QWidget *buildMenu(const QSize &triggerSize, std::function<void()> close);

    QPointer<UiInputController> _controller;
    OptionsBuilder _optionsBuilder;
    PopoverButtonController *_popover;
    UiMenuButton *_menuButton;
    QPointer<UiAutocompleteMenu> _menu;
    QStringList _currentOptions;
    bool _menuHovered = false;
};
