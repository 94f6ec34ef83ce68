#pragma once

#include "support/ui_themed_widget.h"
#include "ui_components/autocomplete/ui_autocomplete_menu.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>

class PopoverButtonController;
class UiInputController;
class UiMenuButton;

// A text input with suggestions under it. While the input has the focus and there are options
// for its text, a popover lists them with the typed text highlighted; choosing one (a click,
// or Down and Up to highlight it and Enter) writes it into the input. The popover never takes
// the keyboard from the input.
//
// The options may come later than the text they are for (built off the main thread): the
// options of a text count once they arrive, unless a later text has asked for options
// meanwhile, and until then the popover shows the options of an earlier text.
class UiAutocompleteInput : public UiThemedWidget {
    Q_OBJECT

public:
    // The options for a text, in display order; asked on every change of the text. A failure
    // counts as no options.
    using OptionsBuilder = std::function<QCoro::Task<QStringList>(const QString &text)>;
    // The same, built at once on the main thread; for lists that cost next to nothing.
    using ImmediateOptionsBuilder = std::function<QStringList(const QString &text)>;
    // Builds the input (usually a UiInput) over the controller.
    using InputBuilder = std::function<QWidget *(UiInputController *controller)>;

    // The controller stays its owner's.
    UiAutocompleteInput(UiThemePtr theme, UiInputController *controller, OptionsBuilder optionsBuilder,
                        InputBuilder inputBuilder, QWidget *parent = nullptr);
    UiAutocompleteInput(UiThemePtr theme, UiInputController *controller,
                        ImmediateOptionsBuilder optionsBuilder, InputBuilder inputBuilder,
                        QWidget *parent = nullptr);
    ~UiAutocompleteInput() override;

    bool isMenuOpen() const;
    bool isMenuHovered() const { return _menuHovered; }
    // The open list of suggestions, or null.
    UiAutocompleteMenu *menu() const;
    UiMenuButton *menuButton() const { return _menuButton; }
    // Asks for the options of the current text again: the source of the options has changed.
    void refreshOptions();
    // The text whose options count now; it differs from the input's while newer ones are built.
    const QString &optionsText() const { return _optionsText; }

protected:
    // Down, Up and Enter in the input, while the suggestions show.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOptionsAvailable() const;
    void showMenu();
    void keepMenu();
    void hideMenu();
    QCoro::Task<void> askOptions(QString text);
    void optionsArrived(const QStringList &options, const QString &text);
    void focusChanged(bool hasFocus);
    void setSuggestion(const QString &option);
    QWidget *buildMenu(const QSize &triggerSize, std::function<void()> close);

    QPointer<UiInputController> _controller;
    OptionsBuilder _optionsBuilder;
    PopoverButtonController *_popover;
    UiMenuButton *_menuButton;
    // Made at the first opening and kept: inside the popover while it shows, else parentless.
    QPointer<UiAutocompleteMenu> _menu;
    QStringList _currentOptions;
    QString _optionsText;
    // Counts the texts asked for: only the answer to the last one counts.
    quint64 _asked = 0;
    bool _menuHovered = false;
};
