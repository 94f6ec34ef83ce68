#include "popover_button.h"

#include <QHBoxLayout>

PopoverButton::PopoverButton(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)),
      m_controller(m_options.controller ? m_options.controller
                                        : new PopoverButtonController(this)),
      m_ownsController(!m_options.controller)
{
    if (!m_options.decoration)
        m_options.decoration = std::make_shared<PlainPopoverDecoration>();
    connect(m_controller.data(), &PopoverButtonController::changed, this,
            &PopoverButton::controllerChanged);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = m_options.buttonBuilder([controller = m_controller] {
        if (controller)
            controller->show();
    });
    layout->addWidget(m_button);
    // The button's place in a layout is its trigger's: a field stretches, an icon does not.
    setSizePolicy(m_button->sizePolicy());
}

PopoverButton::~PopoverButton()
{
    if (!m_controller) {
        closeMenu();
        return;
    }
    m_controller->hide();
    disconnect(m_controller.data(), nullptr, this, nullptr);
    if (m_ownsController)
        m_controller->dispose();
}

void PopoverButton::setPopoverEnabled(bool enabled)
{
    m_options.enabled = enabled;
}

void PopoverButton::setDecoration(std::shared_ptr<const PopoverDecoration> decoration)
{
    m_options.decoration = std::move(decoration);
    if (m_menu) {
        m_menu->setDecoration(m_options.decoration);
        placeMenu();
    }
}

void PopoverButton::setOffset(QPointF offset)
{
    m_options.offset = offset;
    placeMenu();
}

void PopoverButton::setArrowOffset(double arrowOffset)
{
    m_options.arrowOffset = arrowOffset;
    placeMenu();
}

void PopoverButton::setArrowMargin(double arrowMargin)
{
    m_options.arrowMargin = arrowMargin;
    placeMenu();
}

void PopoverButton::controllerChanged()
{
    if (m_controller && m_controller->isVisible())
        openMenu();
    else
        closeMenu();
}

void PopoverButton::openMenu()
{
    if (!m_options.enabled || m_menu)
        return;
    const PopoverMenuContentBuilderParams params{
        [controller = m_controller] {
            if (controller)
                controller->hide();
        },
        size()};
    const auto mode = m_options.focusMenuOnOpen ? PopoverMenu::Mode::takesKeyboard
                                                : PopoverMenu::Mode::leavesKeyboard;
    m_menu = new PopoverMenu(this, m_options.contentBuilder(params), mode, m_options.decoration);
    connect(m_menu, &PopoverMenu::dismissed, m_controller.data(), &PopoverButtonController::hide);
    connect(m_menu, &PopoverMenu::contentResized, this, &PopoverButton::placeMenu);
    if (m_options.popoverBuilder)
        m_options.popoverBuilder({m_menu});
    placeMenu();
    m_menu->show();
    if (m_options.focusMenuOnOpen)
        m_menu->setFocus(Qt::PopupFocusReason);
}

void PopoverButton::closeMenu()
{
    PopoverMenu *menu = m_menu;
    if (!menu)
        return;
    m_menu = nullptr;
    // The menu may be closing from inside one of its own events (a row's action, Escape).
    menu->disconnect(this);
    if (m_controller)
        disconnect(menu, nullptr, m_controller.data(), nullptr);
    menu->hide();
    menu->deleteLater();
}

void PopoverButton::placeMenu()
{
    if (!m_menu)
        return;
    QWidget *host = window();
    const PopoverDecoration &decoration = *m_options.decoration;
    PositionHelper helper{
        .screenSize = QSizeF(host->size()),
        .buttonPosition = QPointF(mapTo(host, QPoint(0, 0))) + QPointF(width(), height()) / 2,
        .buttonSize = QSizeF(size()),
        .alignment = m_options.alignment,
        .offset = m_options.offset,
        .edgeMargin = edgeMargin,
        .arrowMargin = m_options.arrowMargin,
        .radii = decoration.radii(),
        .outlineWidth = decoration.border() ? decoration.border()->width : 0,
    };
    const MenuPositionCalculationResult result =
        helper.settle(m_menu->naturalSize(m_options.alignment));
    const QRectF rect = helper.menuRect(result);
    const QPoint topLeft = host->mapToGlobal(rect.topLeft().toPoint());
    m_menu->setPlacement({
        .geometry = QRect(topLeft, rect.size().toSize()),
        .alignment = result.alignment,
        .arrowPosition = helper.getArrowPosition(result.alignment,
                                                 m_options.arrowOffset - result.arrowShift),
        .padding = helper.getMenuPadding(result.alignment),
    });
}
