#include "popover_button.h"

#include <QApplication>
#include <QHBoxLayout>

namespace {

// The buttons whose menus are open, in the order they opened.
std::vector<QPointer<PopoverButton>> &openButtons()
{
    static std::vector<QPointer<PopoverButton>> buttons;
    return buttons;
}

} // namespace

PopoverButton::PopoverButton(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options)),
      _controller(_options.controller ? _options.controller : new PopoverButtonController(this)),
      _ownsController(!_options.controller)
{
    if (!_options.decoration)
        _options.decoration = std::make_shared<PlainPopoverDecoration>();
    connect(_controller.data(), &PopoverButtonController::changed, this, &PopoverButton::controllerChanged);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _button = _options.buttonBuilder([controller = _controller] {
        if (controller)
            controller->show();
    });
    layout->addWidget(_button);
    // The button's place in a layout is its trigger's: a field stretches, an icon does not.
    setSizePolicy(_button->sizePolicy());
}

PopoverButton::~PopoverButton()
{
    // The window may be going too: nothing to give the keyboard back to.
    _keyboardReturn = {};
    if (!_controller) {
        closeMenu();
        return;
    }
    _controller->hide();
    disconnect(_controller.data(), nullptr, this, nullptr);
    if (_ownsController)
        _controller->dispose();
}

void PopoverButton::setPopoverEnabled(bool enabled)
{
    _options.enabled = enabled;
}

void PopoverButton::setDecoration(std::shared_ptr<const PopoverDecoration> decoration)
{
    _options.decoration = std::move(decoration);
    if (_menu) {
        _menu->setDecoration(_options.decoration);
        placeMenu();
    }
}

void PopoverButton::setOffset(QPointF offset)
{
    _options.offset = offset;
    placeMenu();
}

void PopoverButton::setArrowOffset(double arrowOffset)
{
    _options.arrowOffset = arrowOffset;
    placeMenu();
}

void PopoverButton::setArrowMargin(double arrowMargin)
{
    _options.arrowMargin = arrowMargin;
    placeMenu();
}

void PopoverButton::controllerChanged()
{
    if (_controller && _controller->isVisible())
        openMenu();
    else
        closeMenu();
}

void PopoverButton::openMenu()
{
    if (!_options.enabled || _menu)
        return;
    closeOtherMenus();
    const PopoverMenuContentBuilderParams params{[controller = _controller] {
                                                     if (controller)
                                                         controller->hide();
                                                 },
                                                 size()};
    const auto mode =
        _options.focusMenuOnOpen ? PopoverMenu::Mode::takesKeyboard : PopoverMenu::Mode::leavesKeyboard;
    _menu = new PopoverMenu(this, _options.contentBuilder(params), mode, _options.decoration);
    connect(_menu, &PopoverMenu::dismissed, _controller.data(), &PopoverButtonController::hide);
    connect(_menu, &PopoverMenu::contentResized, this, &PopoverButton::placeMenu);
    if (_options.popoverBuilder)
        _options.popoverBuilder({_menu});
    placeMenu();
    QWidget *focused = window()->focusWidget();
    _keyboardReturn = KeyboardReturn(focused ? focused : this);
    openButtons().emplace_back(this);
    _menu->show();
    if (_options.focusMenuOnOpen)
        _menu->takeKeyboard();
}

void PopoverButton::closeOtherMenus()
{
    const auto buttons = openButtons();
    for (const QPointer<PopoverButton> &other : buttons) {
        if (!other || other == this || !other->_menu)
            continue;
        bool inside = false;
        for (QWidget *widget = this; widget && !inside; widget = widget->parentWidget())
            inside = widget == other->_menu;
        if (!inside && other->_controller)
            other->_controller->hide();
    }
}

void PopoverButton::closeMenu()
{
    PopoverMenu *menu = _menu;
    if (!menu)
        return;
    _menu = nullptr;
    // The menu may be closing from inside one of its own events (a row's action, Escape).
    menu->disconnect(this);
    if (_controller)
        disconnect(menu, nullptr, _controller.data(), nullptr);
    std::erase_if(openButtons(),
                  [this](const QPointer<PopoverButton> &button) { return !button || button == this; });
    const bool hadKeyboard = menu->isAncestorOf(QApplication::focusWidget()) || menu->hasFocus();
    menu->hide();
    menu->deleteLater();
    // The window gives the keyboard back to its control, unless that control went or hides
    // meanwhile (a row taken out, a chip built anew); a dialog the menu opened keeps it.
    const QWidget *focused = window()->focusWidget();
    if (hadKeyboard && (!focused || !focused->isVisible()))
        _keyboardReturn.give();
}

void PopoverButton::placeMenu()
{
    if (!_menu)
        return;
    QWidget *host = window();
    const PopoverDecoration &decoration = *_options.decoration;
    PositionHelper helper{
        .screenSize = QSizeF(host->size()),
        .buttonPosition = QPointF(mapTo(host, QPoint(0, 0))) + QPointF(width(), height()) / 2,
        .buttonSize = QSizeF(size()),
        // Placed again as its content changes (another page), an open menu stays on the side of
        // the button it opened on while it fits there: the page comes in the first one's place.
        .alignment = _menu->isVisible() ? _menu->placement().alignment : _options.alignment,
        .offset = _options.offset,
        .edgeMargin = edgeMargin,
        .arrowMargin = _options.arrowMargin,
        .radii = decoration.radii(),
        .outlineWidth = decoration.border() ? decoration.border()->width : 0,
    };
    const MenuPositionCalculationResult result = helper.settle(_menu->naturalSize(_options.alignment));
    const QRectF rect = helper.menuRect(result);
    const QPoint topLeft = host->mapToGlobal(rect.topLeft().toPoint());
    _menu->setPlacement({
        .geometry = QRect(topLeft, rect.size().toSize()),
        .alignment = result.alignment,
        .arrowPosition = helper.getArrowPosition(result.alignment, _options.arrowOffset - result.arrowShift),
        .padding = helper.getMenuPadding(result.alignment),
    });
}
