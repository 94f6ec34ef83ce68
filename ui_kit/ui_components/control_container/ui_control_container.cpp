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
    explicit Chevron(const QVariantAnimation &turn) : m_turn(turn)
    {
        setFixedSize(kChevronSize, kChevronSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_turn.currentValue().toDouble() * 360);
        UiIcon::paint(painter, QRectF(-width() / 2.0, -height() / 2.0, width(), height()),
                      kChevronGlyph, palette().color(QPalette::WindowText));
    }

private:
    const QVariantAnimation &m_turn;
};

UiControlContainer::UiControlContainer(Options options, QWidget *parent)
    : UiThemedWidget(parent), m_options(std::move(options)),
      m_frame(new UiControlContainerWrapper(m_options.colorSet))
{
    m_turn.setDuration(int(kCollapse.count()));
    m_turn.setEasingCurve(QEasingCurve::Linear);
    m_collapsed = m_options.initiallyCollapsed.value_or(true);

    QWidget *trailing =
        m_options.body ? buildTrailing(m_options.trailing) : m_options.trailing;
    m_header = new UiControlContainerContent(m_options.icon, m_options.title, trailing);
    m_header->setSubtitle(m_options.subtitle);
    m_header->setColorSet(m_options.colorSet);
    m_frame->addPart(m_header);
    if (m_options.body)
        m_frame->addPart(buildBody(m_options.body));
    for (UiThemedWidget *part : {static_cast<UiThemedWidget *>(m_frame),
                                 static_cast<UiThemedWidget *>(m_header)})
        part->setTheme(m_options.theme);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    setTheme(m_options.theme);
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
    m_units.addGap(layout, [](const UiSize &size) { return 2 * size.u2(); });

    m_collapseButton = new UiButton;
    m_collapseButton->setTheme(m_options.theme);
    m_collapseButton->setSize(ButtonSizeEnum::mini);
    m_collapseButton->setForceBorderless(true);
    m_chevron = new Chevron(m_turn);
    m_collapseButton->setPrefix(m_chevron);
    m_collapseButton->setOnPressed([this] { toggleBodyCollapse(); });
    connect(&m_turn, &QVariantAnimation::valueChanged, m_chevron, qOverload<>(&QWidget::update));
    layout->addWidget(m_collapseButton, 0, Qt::AlignVCenter);
    return row;
}

QWidget *UiControlContainer::buildBody(QWidget *body)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    UiDivider *divider = UiDivider::horizontal(0);
    divider->setTheme(m_options.theme);
    layout->addWidget(divider);
    auto *padded = new QWidget;
    auto *padding = new QVBoxLayout(padded);
    m_units.margins(padding, [](const UiSize &size) {
        return QMarginsF(3 * size.u2(), 1.5 * size.u2(), 3 * size.u2(), 1.5 * size.u2());
    });
    padding->addWidget(body);
    layout->addWidget(padded);
    // The body folds away and fades out together: one value drives both.
    m_body = new CollapseEffect(column, {.duration = kCollapse});
    m_bodyOpacity = new QGraphicsOpacityEffect(m_body);
    m_bodyOpacity->setOpacity(0);
    m_body->setGraphicsEffect(m_bodyOpacity);
    connect(m_body, &CollapseEffect::valueChanged, m_bodyOpacity,
            &QGraphicsOpacityEffect::setOpacity);
    return m_body;
}

double UiControlContainer::chevronTurns() const
{
    return m_turn.currentValue().toDouble();
}

void UiControlContainer::toggleBodyCollapse()
{
    m_collapsed = !m_collapsed;
    applyCollapse(true);
}

void UiControlContainer::applyCollapse(bool animate)
{
    updateHeaderCorners();
    if (!m_body)
        return;
    const double expanded = m_collapsed ? 0 : 1;
    if (animate && isVisible())
        m_body->animateTo(expanded);
    else
        m_body->setTarget(expanded);
    animateTowards(m_turn, m_collapsed ? 0.0 : -0.5, animate && isVisible());
    m_chevron->update();
}

void UiControlContainer::updateHeaderCorners()
{
    if (!hasTheme())
        return;
    // The header fills the frame's top; its bottom corners are square above an open body.
    const double radius = m_frame->cornerRadius();
    const double bottom = m_body && !m_collapsed ? 0 : radius;
    m_header->setBackgroundRadius({radius, radius, bottom, bottom});
}

void UiControlContainer::applyTheme()
{
    const UiThemePtr t = theme();
    const UiSize &size = t->size();
    updateHeaderCorners();
    m_units.apply(size);
    if (m_collapseButton)
        m_collapseButton->setButtonContentPadding(QMarginsF(size.u1(), 0, size.u1(), 0));
}

void UiControlContainer::themeChanged()
{
    if (hasTheme())
        applyTheme();
    UiThemedWidget::themeChanged();
}
