#include "ui_components/autocomplete/ui_autocomplete_input.h"

#include "popover_button_controller.h"
#include "ui_components/autocomplete/ui_autocomplete_menu.h"
#include "ui_components/input/ui_input_controller.h"
#include "ui_components/menu/ui_menu_button.h"

#include <QKeyEvent>
#include <QVBoxLayout>

UiAutocompleteInput::UiAutocompleteInput(UiThemePtr theme, UiInputController *controller,
                                         OptionsBuilder optionsBuilder, InputBuilder inputBuilder,
                                         QWidget *parent)
    : UiThemedWidget(parent), _controller(controller), _optionsBuilder(std::move(optionsBuilder)),
      _popover(new PopoverButtonController(this))
{
    setTheme(theme);
    // The list outlives its popover: closed, it is taken back before the popover goes (on the
    // next turn, not amid the focus change that may close it), and the next opening shows it
    // again with its rows written in place. Connected before the popover's own button, so that
    // the taking back comes before the closed popover's deletion.
    connect(_popover, &PopoverButtonController::changed, this, [this] {
        if (!_popover->isVisible())
            QMetaObject::invokeMethod(this, &UiAutocompleteInput::keepMenu, Qt::QueuedConnection);
    });
    connect(controller->focusNode(), &UiFocusNode::focusChanged, this, &UiAutocompleteInput::focusChanged);
    connect(controller->controller(), &UiTextEditingController::textChanged, this,
            [this](const QString &text) { askOptions(text); });
    askOptions(controller->text());

    _menuButton = new UiMenuButton({
        .menuBuilder =
            [this](const PopoverMenuContentBuilderParams &params) {
                return buildMenu(params.buttonSize, params.close);
            },
        .builder = [controller, inputBuilder = std::move(inputBuilder)](
                       std::function<void()>) { return inputBuilder(controller); },
        .focusMenuOnOpen = false,
        .controller = _popover,
        .theme = theme,
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_menuButton);
    setSizePolicy(_menuButton->sizePolicy());
}

UiAutocompleteInput::UiAutocompleteInput(UiThemePtr theme, UiInputController *controller,
                                         ImmediateOptionsBuilder optionsBuilder, InputBuilder inputBuilder,
                                         QWidget *parent)
    : UiAutocompleteInput(
          std::move(theme), controller,
          [build = std::move(optionsBuilder)](const QString &text) -> QCoro::Task<QStringList> {
              co_return build(text);
          },
          std::move(inputBuilder), parent)
{ }

UiAutocompleteInput::~UiAutocompleteInput()
{
    // The input controller is its owner's; only this one's listeners go, before the input
    // inside is taken down (and loses the focus).
    if (_controller) {
        disconnect(_controller->focusNode(), nullptr, this, nullptr);
        disconnect(_controller->controller(), nullptr, this, nullptr);
    }
    _popover->dispose();
    if (_menu && !_menu->parent())
        delete _menu;
}

bool UiAutocompleteInput::isMenuOpen() const
{
    return _popover->isVisible();
}

void UiAutocompleteInput::keepMenu()
{
    if (!_menu || _popover->isVisible() || !_menu->parent())
        return;
    // A window of its own while closed: hidden, outside every other window's keyboard order.
    _menu->hide();
    _menu->setParent(nullptr);
}

UiAutocompleteMenu *UiAutocompleteInput::menu() const
{
    return isMenuOpen() ? _menu.data() : nullptr;
}

QWidget *UiAutocompleteInput::buildMenu(const QSize &triggerSize, std::function<void()>)
{
    if (!_menu) {
        _menu = new UiAutocompleteMenu(theme());
        connect(_menu, &UiAutocompleteMenu::selected, this, &UiAutocompleteInput::setSuggestion);
        connect(_menu, &UiAutocompleteMenu::hoverChanged, this,
                [this](bool hovered) { _menuHovered = hovered; });
    } else {
        _menu->setTheme(theme());
    }
    _menu->setFixedWidth(triggerSize.width());
    _menu->setOptions(_currentOptions, _optionsText);
    return _menu;
}

bool UiAutocompleteInput::isOptionsAvailable() const
{
    return !_currentOptions.isEmpty() && _currentOptions.first() != _controller->text();
}

void UiAutocompleteInput::showMenu()
{
    if (!isOptionsAvailable())
        return;
    _popover->show();
    _menuHovered = false;
}

void UiAutocompleteInput::hideMenu()
{
    _popover->hide();
    _menuHovered = false;
}

void UiAutocompleteInput::refreshOptions()
{
    askOptions(_controller->text());
}

QCoro::Task<void> UiAutocompleteInput::askOptions(QString text)
{
    const quint64 asked = ++_asked;
    const QPointer self(this);
    QStringList options;
    try {
        auto building = _optionsBuilder(text);
        options = co_await std::move(building);
    } catch (...) {
        // No options for this text; the input goes on as it is.
    }
    if (self && asked == _asked)
        optionsArrived(options, text);
}

void UiAutocompleteInput::optionsArrived(const QStringList &options, const QString &text)
{
    // The new options count before the popover opens: typing that brings options after an
    // edit that brought none opens it at once.
    _currentOptions = options;
    _optionsText = text;
    const bool onlyTheText = options.size() == 1 && options.first() == text;
    if (isMenuOpen() && (options.isEmpty() || onlyTheText))
        hideMenu();
    else if (!isMenuOpen() && _controller->focusNode()->hasFocus())
        showMenu();
    if (UiAutocompleteMenu *open = menu())
        open->setOptions(options, text);
}

bool UiAutocompleteInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != _controller->focusNode()->widget() || !menu())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        _menu->moveHighlight(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter picks the highlighted suggestion and nothing else: the input keeps the keyboard.
        // Without one it is the input's, as it is without suggestions.
        if (const auto option = _menu->highlighted()) {
            setSuggestion(*option);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void UiAutocompleteInput::focusChanged(bool hasFocus)
{
    if (hasFocus) {
        // The widget that takes the focus for the input may be made after this one.
        if (QWidget *input = _controller->focusNode()->widget())
            input->installEventFilter(this);
        showMenu();
    } else if (_menuHovered) {
        // A click on a suggestion took the focus: the message of the field's own focus-loss
        // check, which ran first, would only flash before the choice is validated.
        _controller->setError(std::nullopt);
    } else {
        hideMenu();
    }
}

void UiAutocompleteInput::setSuggestion(const QString &option)
{
    _controller->controller()->setText(option);
    _controller->validate();
    hideMenu();
}
