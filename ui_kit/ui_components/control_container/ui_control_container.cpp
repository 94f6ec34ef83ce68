/*
 * Builds a framed panel with a header and an optional body that folds under it. Given a body, the
 * constructor adds a collapse button to the header's trailing widgets and wraps the body in a
 * collapse effect with a matching fade. A press flips _collapsed, and applyCollapse() carries that
 * one flag to the header's corners, the body and the chevron. Gaps and margins are registered in
 * _units while building and take their sizes when applyTheme() applies the theme, so building
 * comes first.
 */
#include "ui_components/control_container/ui_control_container.h"

#include "effects/animate_towards.h"
#include "effects/collapse_effect.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/control_container/ui_control_container_content.h"
#include "ui_components/control_container/ui_control_container_wrapper.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr auto kCollapse = std::chrono::milliseconds(300);
constexpr UiIconGlyph kChevronGlyph = lineIcon(0xE822);
// The chevron keeps its size at every scale.
constexpr int kChevronSize = 20;

} // namespace

// The drop-down chevron of the collapse button, turned by the container.
class UiControlContainer::Chevron : public QWidget {
public:
    // Holds a reference to the container's animation and reads it at each paint, so the animation
    // has to outlive the painting.
    explicit Chevron(const QVariantAnimation &turn) : _turn(turn)
    {
        setFixedSize(kChevronSize, kChevronSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the origin moved to the centre, the glyph turns about its middle; a value of −0.5
        // gives −180 degrees.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(_turn.currentValue().toDouble() * 360);
        UiIcon::paint(painter, QRectF(-width() / 2.0, -height() / 2.0, width(), height()), kChevronGlyph,
                      palette().color(QPalette::WindowText));
    }

private:
    const QVariantAnimation &_turn;
};

UiControlContainer::UiControlContainer(Options options, QWidget *parent)
    : UiThemedWidget(parent), _options(std::move(options)),
      _frame(new UiControlContainerWrapper(_options.colorSet))
{
    _turn.setDuration(int(kCollapse.count()));
    _turn.setEasingCurve(QEasingCurve::Linear);
    // A container that does not say otherwise starts collapsed.
    _collapsed = _options.initiallyCollapsed.value_or(true);

    // Without a body there is nothing to fold: the trailing widget goes in as it is, and
    // _collapseButton, _chevron and _body are not built.
    QWidget *trailing = _options.body ? buildTrailing(_options.trailing) : _options.trailing;
    _header = new UiControlContainerContent(_options.icon, _options.title, trailing);
    _header->setSubtitle(_options.subtitle);
    _header->setColorSet(_options.colorSet);
    _frame->addPart(_header);
    if (_options.body)
        _frame->addPart(buildBody(_options.body));
    for (UiThemedWidget *part :
         {static_cast<UiThemedWidget *>(_frame), static_cast<UiThemedWidget *>(_header)})
        part->setTheme(_options.theme);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    setTheme(_options.theme);
    // Not animated, so the container appears in its initial state instead of moving into it.
    applyCollapse(false);
    if (hasTheme())
        applyTheme();
}

QWidget *UiControlContainer::buildTrailing(QWidget *trailing)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    _units.addGap(layout, [](const UiSize &size) { return 2 * size.u2(); });

    _collapseButton = new UiButton;
    _collapseButton->setTheme(_options.theme);
    _collapseButton->setSize(ButtonSizeEnum::mini);
    _collapseButton->setForceBorderless(true);
    _chevron = new Chevron(_turn);
    _collapseButton->setPrefix(_chevron);
    _collapseButton->setOnPressed([this] { toggleBodyCollapse(); });
    // The chevron has no animation of its own; each step of the shared one has to trigger its
    // repaint.
    connect(&_turn, &QVariantAnimation::valueChanged, _chevron, qOverload<>(&QWidget::update));
    layout->addWidget(_collapseButton, 0, Qt::AlignVCenter);
    return row;
}

QWidget *UiControlContainer::buildBody(QWidget *body)
{
    // The divider is part of the folding column, so it disappears together with the body.
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    UiDivider *divider = UiDivider::horizontal(0);
    divider->setTheme(_options.theme);
    layout->addWidget(divider);
    auto *padded = new QWidget;
    auto *padding = new QVBoxLayout(padded);
    _units.margins(padding, [](const UiSize &size) {
        return QMarginsF(3 * size.u2(), 1.5 * size.u2(), 3 * size.u2(), 1.5 * size.u2());
    });
    padding->addWidget(body);
    layout->addWidget(padded);
    // The body folds away and fades out together: one value drives both.
    _body = new CollapseEffect(column, {.duration = kCollapse});
    _bodyOpacity = new QGraphicsOpacityEffect(_body);
    // Starts out transparent, as a folded body is; the connection below then passes on each value
    // the collapse effect reports.
    _bodyOpacity->setOpacity(0);
    _body->setGraphicsEffect(_bodyOpacity);
    connect(_body, &CollapseEffect::valueChanged, _bodyOpacity, &QGraphicsOpacityEffect::setOpacity);
    return _body;
}

double UiControlContainer::chevronTurns() const
{
    return _turn.currentValue().toDouble();
}

void UiControlContainer::toggleBodyCollapse()
{
    _collapsed = !_collapsed;
    applyCollapse(true);
}

void UiControlContainer::applyCollapse(bool animate)
{
    // Done before the body check, because a header without a body needs its corners as well.
    updateHeaderCorners();
    if (!_body)
        return;
    const double expanded = _collapsed ? 0 : 1;
    // A hidden container jumps to its target, as nobody would see the motion.
    if (animate && isVisible())
        _body->animateTo(expanded);
    else
        _body->setTarget(expanded);
    // Collapsed is 0 and expanded is −0.5, so the chevron makes half a turn anticlockwise on
    // opening and goes back the same way on closing.
    animateTowards(_turn, _collapsed ? 0.0 : -0.5, animate && isVisible());
    _chevron->update();
}

void UiControlContainer::updateHeaderCorners()
{
    // Nothing is set without a theme; applyTheme() calls this again once there is one.
    if (!hasTheme())
        return;
    // The header fills the frame's top; its bottom corners are square above an open body.
    const double radius = _frame->cornerRadius();
    const double bottom = _body && !_collapsed ? 0 : radius;
    // The two top corners come first: a radius of 8 gives 8, 8, 0, 0 above an open body and 8 on
    // all four otherwise.
    _header->setBackgroundRadius({radius, radius, bottom, bottom});
}

void UiControlContainer::applyTheme()
{
    const UiThemePtr t = theme();
    const UiSize &size = t->size();
    updateHeaderCorners();
    _units.apply(size);
    // Replaces the button's default padding by u1 at the sides and nothing above or below; set
    // again here because u1 depends on the theme.
    if (_collapseButton)
        _collapseButton->setButtonContentPadding(QMarginsF(size.u1(), 0, size.u1(), 0));
}

void UiControlContainer::themeChanged()
{
    if (hasTheme())
        applyTheme();
    UiThemedWidget::themeChanged();
}
