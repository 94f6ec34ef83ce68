#include "ui_components/menu/ui_menu_button.h"

#include "effects/ui_box_decoration.h"
#include "ui_components/button/ui_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

constexpr auto kFadeIn = std::chrono::milliseconds(150);
constexpr UiIconGlyph kMoreActions = lineIcon(0xE9A1);

// Far beyond any window's width: the arrow goes as far as its limits allow, to the menu's edge
// on the trigger's side.
constexpr double kArrowAtEdge = -double(QWIDGETSIZE_MAX);

// The kit's menu box as the popover draws it.
class UiMenuDecoration : public PopoverDecoration {
public:
    explicit UiMenuDecoration(const UiTheme &theme)
    {
        const UiColorScheme &scheme = theme.colorScheme();
        m_box = {
            .color = scheme.bg().overlayColor(),
            .border = UiBorderSide{1, scheme.lines().line1},
            .borderOutside = true,
            .borderRadius = UiBorderRadius::circular(3 * theme.size().u1()),
            .shadows = theme.shadow().menu,
        };
    }

    QColor color() const override { return m_box.color; }
    std::optional<Border> border() const override
    {
        return Border{m_box.border->color, m_box.border->width};
    }
    PopoverCornerRadii radii() const override
    {
        const UiBorderRadius &r = m_box.borderRadius;
        return {r.topLeft, r.topRight, r.bottomRight, r.bottomLeft};
    }
    QMargins outsets() const override { return m_box.outsets(); }
    void paint(QPainter &painter, const QRectF &box) const override { m_box.paint(painter, box); }

private:
    UiBoxDecoration m_box;
};

} // namespace

UiMenuButton::UiMenuButton(Options options, QWidget *parent)
    : UiThemedWidget(parent), m_options(std::move(options))
{
    PopoverButton::Options popover{
        .buttonBuilder = [this](std::function<void()> open) -> QWidget * {
            if (QWidget *trigger = m_options.builder ? m_options.builder(open) : nullptr)
                return trigger;
            m_defaultTrigger = UiButton::icon(kMoreActions,
                                              [](const UiSize &size) { return 4 * size.u2(); });
            m_defaultTrigger->setTheme(m_options.theme);
            m_defaultTrigger->setSize(ButtonSizeEnum::small);
            m_defaultTrigger->setMode(ButtonModeEnum::backgroundedText);
            m_defaultTrigger->setOnPressed(open);
            return m_defaultTrigger;
        },
        .contentBuilder = m_options.menuBuilder,
        .popoverBuilder =
            [](const PopoverMenuBuilderParams &params) {
                auto *fade = new QPropertyAnimation(params.menu, "windowOpacity", params.menu);
                fade->setDuration(int(kFadeIn.count()));
                fade->setEasingCurve(QEasingCurve::Linear);
                fade->setStartValue(0.0);
                fade->setEndValue(1.0);
                fade->start(QAbstractAnimation::DeleteWhenStopped);
            },
        .alignment = m_options.alignment,
        .enabled = m_options.enabled,
        .focusMenuOnOpen = m_options.focusMenuOnOpen,
        .controller = m_options.controller,
    };
    m_popover = new PopoverButton(std::move(popover), this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_popover);
    setSizePolicy(m_popover->sizePolicy());
    setTheme(m_options.theme);
}

void UiMenuButton::setMenuEnabled(bool enabled)
{
    m_options.enabled = enabled;
    m_popover->setPopoverEnabled(enabled);
}

void UiMenuButton::applyTheme()
{
    const UiThemePtr t = theme();
    const double u1 = t->size().u1();
    m_popover->setDecoration(std::make_shared<UiMenuDecoration>(*t));
    m_popover->setOffset(m_options.offset.value_or(QPointF(0, 2 * u1)));
    const bool ownTrigger = !m_defaultTrigger;
    m_popover->setArrowMargin(ownTrigger ? t->size().u2() : 0);
    m_popover->setArrowOffset(ownTrigger ? m_options.arrowOffset.value_or(kArrowAtEdge) : 0);
    if (m_defaultTrigger)
        m_defaultTrigger->setOverrideForeground(t->colorScheme().text().secondary());
}

void UiMenuButton::themeChanged()
{
    if (m_popover && hasTheme())
        applyTheme();
    UiThemedWidget::themeChanged();
}
