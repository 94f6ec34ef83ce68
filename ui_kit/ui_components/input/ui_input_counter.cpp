#include "ui_components/input/ui_input_counter.h"

#include "effects/animate_towards.h"
#include "ui_components/input/ui_input_controller.h"
#include "ui_components/input/ui_input_icon_button.h"
#include "ui_components/text/ui_text.h"

#include <QGraphicsOpacityEffect>
#include <cmath>

namespace {

constexpr int kFadeMs = 150;
constexpr UiIconGlyph kClear = lineIcon(0xEB19);

} // namespace

UiInputCounter::UiInputCounter(UiInputController *controller, QWidget *parent)
    : UiThemedWidget(parent), m_controller(controller), m_count(new UiText(QString(), this)),
      m_clear(new UiInputIconButton(
          kClear, [](const UiSize &size) { return 2 * size.u2() + 2 * size.u1(); },
          [](const UiColorScheme &scheme) { return scheme.accent().tint70; }, this)),
      m_countOpacity(new QGraphicsOpacityEffect(m_count)),
      m_clearOpacity(new QGraphicsOpacityEffect(m_clear))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAttribute(Qt::WA_Hover);
    m_count->setStyleSelector([](const UiTextStyles &styles) { return styles.body().small; });
    m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_count->setGraphicsEffect(m_countOpacity);
    m_clear->setGraphicsEffect(m_clearOpacity);

    m_fade.setDuration(kFadeMs);
    m_fade.setEasingCurve(QEasingCurve::Linear);
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { showClear(value.toDouble()); });
    // Without a limit there is no count: the clear button shows as if the pointer were over it.
    setSuffixHovered(!controller->maxLength());

    connect(m_clear, &UiInputIconButton::clicked, controller, [controller] {
        controller->controller()->setText(QString());
        controller->validate();
    });
    connect(controller->controller(), &UiTextEditingController::textChanged, this, [this] {
        m_count->setText(countText());
        updateGeometry();
        place();
    });
    connect(controller->focusNode(), &UiFocusNode::focusChanged, this,
            &UiInputCounter::focusChanged);
    m_count->setText(countText());
    focusChanged();
}

QString UiInputCounter::countText() const
{
    const std::optional<int> limit = m_controller->maxLength();
    if (!limit)
        return {};
    return QStringLiteral("%1/%2").arg(m_controller->text().size()).arg(*limit);
}

void UiInputCounter::setSuffixHovered(bool hovered)
{
    // The hidden clear button must not take a click meant for the count.
    m_clear->setAttribute(Qt::WA_TransparentForMouseEvents, !hovered);
    animateTowards(m_fade, hovered ? 1.0 : 0.0, isVisible());
}

void UiInputCounter::showClear(double shown)
{
    m_countOpacity->setOpacity(1 - shown);
    m_clearOpacity->setOpacity(shown);
}

void UiInputCounter::enterEvent(QEnterEvent *event)
{
    if (m_controller->maxLength())
        setSuffixHovered(true);
    UiThemedWidget::enterEvent(event);
}

void UiInputCounter::leaveEvent(QEvent *event)
{
    if (m_controller->maxLength())
        setSuffixHovered(false);
    UiThemedWidget::leaveEvent(event);
}

void UiInputCounter::focusChanged()
{
    const bool focused = m_controller->focusNode()->hasFocus();
    m_count->setVisible(focused);
    m_clear->setVisible(focused);
    updateGeometry();
    place();
}

QSize UiInputCounter::sizeHint() const
{
    if (!m_controller->focusNode()->hasFocus() || !hasTheme())
        return QSize(0, 0);
    const QSize count = m_count->sizeHint();
    const QSize clear = m_clear->sizeHint();
    const int padding = int(std::round(2 * theme()->size().u2()));
    return QSize(padding + std::max(count.width(), clear.width()),
                 std::max(count.height(), clear.height()));
}

void UiInputCounter::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    place();
}

void UiInputCounter::themeChanged()
{
    if (hasTheme())
        m_count->setColor(theme()->colorScheme().text().secondary());
    updateGeometry();
    place();
    UiThemedWidget::themeChanged();
}

void UiInputCounter::place()
{
    if (!hasTheme())
        return;
    // Both at the end, one over the other.
    for (QWidget *child : {static_cast<QWidget *>(m_count), static_cast<QWidget *>(m_clear)}) {
        const QSize hint = child->sizeHint();
        child->setGeometry(width() - hint.width(), (height() - hint.height()) / 2, hint.width(),
                           hint.height());
    }
}
