#include "ui_components/autocomplete/ui_autocomplete_input.h"

#include "popover_button_controller.h"
#include "ui_components/autocomplete/ui_autocomplete_menu.h"
#include "ui_components/input/ui_input_controller.h"
#include "ui_components/menu/ui_menu_button.h"

#include <QVBoxLayout>

UiAutocompleteInput::UiAutocompleteInput(UiThemePtr theme, UiInputController *controller,
                                         OptionsBuilder optionsBuilder, InputBuilder inputBuilder,
                                         QWidget *parent)
    : UiThemedWidget(parent), m_controller(controller),
      m_optionsBuilder(std::move(optionsBuilder)), m_popover(new PopoverButtonController(this))
{
    setTheme(theme);
    connect(controller->focusNode(), &UiFocusNode::focusChanged, this,
            &UiAutocompleteInput::focusChanged);
    connect(controller->controller(), &UiTextEditingController::textChanged, this,
            &UiAutocompleteInput::textChanged);
    m_currentOptions = m_optionsBuilder(controller->text());

    m_menuButton = new UiMenuButton({
        .menuBuilder = [this](const PopoverMenuContentBuilderParams &params) {
            return buildMenu(params.buttonSize, params.close);
        },
        .builder = [controller, inputBuilder = std::move(inputBuilder)](std::function<void()>) {
            return inputBuilder(controller);
        },
        .focusMenuOnOpen = false,
        .controller = m_popover,
        .theme = theme,
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_menuButton);
    setSizePolicy(m_menuButton->sizePolicy());
}

UiAutocompleteInput::~UiAutocompleteInput()
{
    // The input controller is its owner's; only this one's listeners go, before the input
    // inside is taken down (and loses the focus).
    if (m_controller) {
        disconnect(m_controller->focusNode(), nullptr, this, nullptr);
        disconnect(m_controller->controller(), nullptr, this, nullptr);
    }
    m_popover->dispose();
}

bool UiAutocompleteInput::isMenuOpen() const
{
    return m_popover->isVisible();
}

QWidget *UiAutocompleteInput::buildMenu(const QSize &triggerSize, std::function<void()>)
{
    auto *menu = new UiAutocompleteMenu(theme());
    menu->setFixedWidth(triggerSize.width());
    menu->setOptions(m_currentOptions, m_controller->text());
    connect(menu, &UiAutocompleteMenu::selected, this, &UiAutocompleteInput::setSuggestion);
    connect(menu, &UiAutocompleteMenu::hoverChanged, this,
            [this](bool hovered) { m_menuHovered = hovered; });
    m_menu = menu;
    return menu;
}

bool UiAutocompleteInput::isOptionsAvailable() const
{
    return !m_currentOptions.isEmpty() && m_currentOptions.first() != m_controller->text();
}

void UiAutocompleteInput::showMenu()
{
    if (!isOptionsAvailable())
        return;
    m_popover->show();
    m_menuHovered = false;
}

void UiAutocompleteInput::hideMenu()
{
    m_popover->hide();
    m_menuHovered = false;
}

void UiAutocompleteInput::textChanged(const QString &text)
{
    const QStringList options = m_optionsBuilder(text);
    // The new options count before the popover opens: typing that brings options after an
    // edit that brought none opens it at once.
    m_currentOptions = options;
    const bool onlyTheText = options.size() == 1 && options.first() == text;
    if (isMenuOpen() && (options.isEmpty() || onlyTheText))
        hideMenu();
    else if (!isMenuOpen())
        showMenu();
    if (m_menu)
        m_menu->setOptions(options, text);
}

void UiAutocompleteInput::focusChanged(bool hasFocus)
{
    if (hasFocus) {
        showMenu();
    } else if (m_menuHovered) {
        // A click on a suggestion took the focus: the message of the field's own focus-loss
        // check, which ran first, would only flash before the choice is validated.
        m_controller->setError(std::nullopt);
    } else {
        hideMenu();
    }
}

void UiAutocompleteInput::setSuggestion(const QString &option)
{
    m_controller->controller()->setText(option);
    m_controller->validate();
    hideMenu();
}
