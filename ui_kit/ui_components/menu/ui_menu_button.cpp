/*
 * Wraps a PopoverButton and gives it the kit's look. The constructor hands over builders for the
 * trigger, the menu and the fade-in; applyTheme() then sets what depends on the theme: decoration,
 * offset and arrow. Whether the default trigger was built, remembered in _defaultTrigger, decides
 * how the arrow is placed.
 */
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
    // Copies its values out of the theme and keeps no reference to it, so applyTheme() makes a new
    // decoration for each theme.
    explicit UiMenuDecoration(const UiTheme &theme)
    {
        const UiColorScheme &scheme = theme.colorScheme();
        _box = {
            .color = scheme.bg().overlayColor(),
            .border = UiBorderSide{1, scheme.lines().line1},
            .borderOutside = true,
            .borderRadius = UiBorderRadius::circular(3 * theme.size().u1()),
            .shadows = theme.shadow().menu,
        };
    }

    QColor color() const override { return _box.color; }
    // The border can be read without a check because the constructor always sets one.
    std::optional<Border> border() const override { return Border{_box.border->color, _box.border->width}; }
    PopoverCornerRadii radii() const override
    {
        const UiBorderRadius &r = _box.borderRadius;
        return {r.topLeft, r.topRight, r.bottomRight, r.bottomLeft};
    }
    QMargins outsets() const override { return _box.outsets(); }
    void paint(QPainter &painter, const QRectF &box) const override { _box.paint(painter, box); }

private:
    UiBoxDecoration _box;
};

} // namespace

UiMenuButton::UiMenuButton(Options options, QWidget *parent)
    : UiThemedWidget(parent), _options(std::move(options))
{
    PopoverButton::Options popover{
        .buttonBuilder = [this](std::function<void()> open) -> QWidget * {
            // A missing builder and a builder that returns null both lead to the default trigger.
            if (QWidget *trigger = _options.builder ? _options.builder(open) : nullptr)
                return trigger;
            _defaultTrigger = UiButton::icon(kMoreActions, [](const UiSize &size) { return 4 * size.u2(); });
            _defaultTrigger->setTheme(_options.theme);
            _defaultTrigger->setSize(ButtonSizeEnum::small);
            _defaultTrigger->setMode(ButtonModeEnum::backgroundedText);
            _defaultTrigger->setOnPressed(open);
            return _defaultTrigger;
        },
        .contentBuilder = _options.menuBuilder,
        .popoverBuilder =
            [](const PopoverMenuBuilderParams &params) {
                // The menu is the animation's parent, so closing it halfway destroys the fade too;
                // otherwise the fade deletes itself at its end.
                auto *fade = new QPropertyAnimation(params.menu, "windowOpacity", params.menu);
                fade->setDuration(int(kFadeIn.count()));
                fade->setEasingCurve(QEasingCurve::Linear);
                fade->setStartValue(0.0);
                fade->setEndValue(1.0);
                fade->start(QAbstractAnimation::DeleteWhenStopped);
            },
        .alignment = _options.alignment,
        .enabled = _options.enabled,
        .focusMenuOnOpen = _options.focusMenuOnOpen,
        .controller = _options.controller,
    };
    _popover = new PopoverButton(std::move(popover), this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_popover);
    // Layouts around this widget then treat it as they would the popover button itself.
    setSizePolicy(_popover->sizePolicy());
    // Set after the popover exists, since themeChanged() skips applyTheme() while _popover is
    // null.
    setTheme(_options.theme);
}

void UiMenuButton::setMenuEnabled(bool enabled)
{
    _options.enabled = enabled;
    _popover->setPopoverEnabled(enabled);
}

void UiMenuButton::applyTheme()
{
    const UiThemePtr t = theme();
    const double u1 = t->size().u1();
    _popover->setDecoration(std::make_shared<UiMenuDecoration>(*t));
    // With u1 = 2 the default moves the menu 4 down. An offset given in the options is used as it
    // is, not scaled by the theme.
    _popover->setOffset(_options.offset.value_or(QPointF(0, 2 * u1)));
    // True when the trigger came from the caller. Only then do the arrow margin and the caller's
    // arrowOffset count; the default trigger uses 0 for both.
    const bool ownTrigger = !_defaultTrigger;
    _popover->setArrowMargin(ownTrigger ? t->size().u2() : 0);
    _popover->setArrowOffset(ownTrigger ? _options.arrowOffset.value_or(kArrowAtEdge) : 0);
    if (_defaultTrigger)
        _defaultTrigger->setOverrideForeground(t->colorScheme().text().secondary());
}

void UiMenuButton::themeChanged()
{
    // A theme can arrive before the popover is built or be absent, and applyTheme() needs both.
    if (_popover && hasTheme())
        applyTheme();
    UiThemedWidget::themeChanged();
}
