#include "ui_components/dialog/ui_dialog_route.h"

#include "effects/ui_curves.h"
#include "ui_components/dialog/ui_dialog_wrapper.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr auto kTransition = std::chrono::milliseconds(300);
// The barrier darkens the window under the dialog; it does not close the dialog when pressed.
const QColor kBarrier = QColor::fromRgbF(0, 0, 0, 0.4f);

QEasingCurve linearToEaseOut()
{
    return uiCubic(0.35, 0.91, 0.33, 0.97);
}

// Two cubic segments through (0.198, 0.541): a fast start that settles slowly.
QEasingCurve fastEaseInToSlowEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.056, 0.024), QPointF(0.108, 0.3085),
                                QPointF(0.198, 0.541));
    curve.addCubicBezierSegment(QPointF(0.3655, 1.0), QPointF(0.5465, 0.989), QPointF(1, 1));
    return curve;
}

} // namespace

UiDialogRoute::UiDialogRoute(QWidget *window, const UiDialogOptions &options,
                             const UiDialogBuilder &builder, const UiDialogBuilder &footerBuilder,
                             std::function<void(const std::any &)> onDisposed)
    : UiThemedWidget(window), m_window(window), m_onDisposed(std::move(onDisposed))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_TranslucentBackground);
    m_wrapper = new UiDialogWrapper(options, builder, footerBuilder,
                                    [this](std::any result) { close(std::move(result)); }, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_wrapper, 0, Qt::AlignCenter);

    m_transition.setDuration(int(kTransition.count()));
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    connect(&m_transition, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_transition, &QVariantAnimation::finished, this,
            &UiDialogRoute::transitionFinished);
    window->installEventFilter(this);
    cover();
}

UiDialogRoute::~UiDialogRoute()
{
    if (m_onDisposed)
        m_onDisposed(m_result);
}

double UiDialogRoute::transitionOpacity(double t, bool leaving)
{
    return linearToEaseOut().valueForProgress(leaving ? std::max(2 * t - 1, 0.0) : t);
}

double UiDialogRoute::transitionScale(double t, bool leaving)
{
    return fastEaseInToSlowEaseOut().valueForProgress(leaving ? t : t / 2 + 0.5);
}

void UiDialogRoute::cover()
{
    if (m_window)
        setGeometry(m_window->geometry());
}

bool UiDialogRoute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        cover();
    return false;
}

void UiDialogRoute::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return UiThemedWidget::keyPressEvent(event);
    event->accept();
    close({});
}

void UiDialogRoute::open()
{
    show();
    raise();
    startTransition(false);
}

void UiDialogRoute::close(std::any result)
{
    if (m_closing)
        return;
    m_closing = true;
    m_result = std::move(result);
    startTransition(true);
}

QPixmap UiDialogRoute::snapshot() const
{
    // The dialog with its decoration, drawn scaled while it comes in or goes.
    const UiBoxDecoration decoration = m_wrapper->decoration();
    const QMargins outsets = decoration.outsets();
    const qreal dpr = devicePixelRatioF();
    QPixmap picture((m_wrapper->size().grownBy(outsets)) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRectF box(QPointF(outsets.left(), outsets.top()), m_wrapper->size());
    decoration.paint(painter, box);
    m_wrapper->render(&painter, box.topLeft().toPoint(), QRegion(),
                      QWidget::DrawChildren);
    return picture;
}

void UiDialogRoute::startTransition(bool leaving)
{
    m_snapshot = snapshot();
    m_wrapper->hide();
    m_transition.stop();
    m_transition.setDirection(leaving ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    m_transition.start();
}

void UiDialogRoute::transitionFinished()
{
    m_snapshot = QPixmap();
    if (m_closing) {
        hide();
        deleteLater();
        return;
    }
    m_wrapper->show();
    m_wrapper->orderFocus();
    update();
}

void UiDialogRoute::paintEvent(QPaintEvent *)
{
    const double t = transitionValue();
    const bool running = m_transition.state() == QAbstractAnimation::Running;
    const bool leaving = m_closing;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QColor barrier = kBarrier;
    barrier.setAlphaF(kBarrier.alphaF() * t);
    painter.fillRect(rect(), barrier);
    const QRectF box = m_wrapper->geometry();
    if (!running) {
        m_wrapper->decoration().paint(painter, box);
        return;
    }
    const double scale = transitionScale(t, leaving);
    const QMargins outsets = m_wrapper->decoration().outsets();
    painter.setOpacity(transitionOpacity(t, leaving));
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-box.center());
    painter.drawPixmap(box.topLeft() - QPointF(outsets.left(), outsets.top()), m_snapshot);
}
