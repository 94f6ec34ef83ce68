/*
 * Shows one notification as a card that fades and slides in, waits, and leaves again. A single
 * animated value from 0 to 1 drives both the opacity and the slide offset, with slid() emitted at
 * each change. The close timer is held while the pointer or the keyboard focus is on the card.
 * Timer, content and click all end in close(), which plays the animation backwards; only when that
 * has finished is the notification removed from the service.
 */
#include "screens/common/notifications/app_notification_container.h"

#include "effects/ui_curves.h"
#include "models/notification_service/notification_service.h"
#include "services/settings_service/settings_service.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

AppNotificationContainer::AppNotificationContainer(std::shared_ptr<AppNotification> notification,
                                                   ColorSetOf colorSetOf,
                                                   std::optional<std::chrono::milliseconds> defaultTimeout,
                                                   const ContentBuilder &content, QWidget *parent)
    : UiThemedWidget(parent), _notification(std::move(notification)), _colorSetOf(std::move(colorSetOf)),
      _timeout(resolveTimeout(*_notification, defaultTimeout)), _opacity(new QGraphicsOpacityEffect(this))
{
    // The content gets a callback bound to this card, so it must not call it after the card is
    // destroyed.
    _content = content([this] { close(); });
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(_content);
    setGraphicsEffect(_opacity);
    _opacity->setOpacity(0);

    _autoClose.setSingleShot(true);
    connect(&_autoClose, &QTimer::timeout, this, &AppNotificationContainer::close);
    // A timeout of zero or less starts no timer, and the card stays until it is closed by other
    // means.
    if (_timeout.count() > 0)
        _autoClose.start(_timeout);

    _entry.setDuration(int(animationDuration.count()));
    _entry.setEasingCurve(uiFastOutSlowIn());
    _entry.setStartValue(0.0);
    _entry.setEndValue(0.0);
    connect(&_entry, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _opacity->setOpacity(value.toDouble());
        emit slid();
    });
    connect(&_entry, &QVariantAnimation::finished, this, &AppNotificationContainer::animationEnded);
    // Started after the connections above, so that the first values already reach the opacity.
    animateTo(1);
    // The keyboard on the card holds it as the pointer does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only crossing the card's border matters: focus moving between two of its controls sets
        // both flags and leaves the timer alone. Either pointer is null when no widget had or gets
        // the focus.
        const bool had = old && isAncestorOf(old);
        const bool has = now && isAncestorOf(now);
        if (has && !had)
            _autoClose.stop();
        else if (had && !has)
            restartAutoClose();
    });
}

void AppNotificationContainer::comeNextAfter(QWidget *control)
{
    if (!control || control->window() != window() || isAncestorOf(control))
        return;
    // The card's controls follow in a block, in their own order; what followed the control
    // follows them.
    QList<QWidget *> controls;
    // The controls are collected before any reordering, because setTabOrder changes the very chain
    // this loop walks.
    for (QWidget *child = nextInFocusChain(); child != this && isAncestorOf(child);
         child = child->nextInFocusChain())
        if (child->focusPolicy() & Qt::TabFocus)
            controls.append(child);
    QWidget *last = control;
    // exchange hands over the previous link and stores the new one: for controls a and b the calls
    // are (control, a), then (a, b).
    for (QWidget *child : controls)
        QWidget::setTabOrder(std::exchange(last, child), child);
}

bool AppNotificationContainer::holdsKeyboard() const
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && isAncestorOf(focused);
}

void AppNotificationContainer::restartAutoClose()
{
    // The full timeout starts afresh, not the remainder. Leaving with the keyboard does not start
    // it while the pointer still rests on the card.
    if (_timeout.count() > 0 && !_closing && !underMouse() && !holdsKeyboard())
        _autoClose.start(_timeout);
}

// The notification's own timeout wins, then the caller's default, then the setting for its type.
// With 5 s of its own and a default of 10 s, the result is 5 s; a type absent from the settings
// gives 0, which means no automatic closing.
std::chrono::milliseconds
AppNotificationContainer::resolveTimeout(const AppNotification &notification,
                                         std::optional<std::chrono::milliseconds> defaultTimeout)
{
    if (notification.autoCloseTimeout())
        return *notification.autoCloseTimeout();
    if (defaultTimeout)
        return *defaultTimeout;
    const auto settings = SettingsService::instance();
    const auto durations = (settings ? settings->settings().notifications : NotificationSettings::defaults())
                               .autoHideDurations();
    const auto found = durations.find(notification.type());
    return found != durations.end() ? found->second : std::chrono::milliseconds(0);
}

std::function<void()> &AppNotificationContainer::openDrawer()
{
    // One handler shared by all cards, returned by reference so that it can be assigned from
    // outside. It is empty until then, hence the test before the call.
    static std::function<void()> open;
    return open;
}

double AppNotificationContainer::slideOffset() const
{
    // Three card heights at 0, none at 1: a card 60 high that is half shown is offset by 90.
    return 3 * height() * (1 - shown());
}

void AppNotificationContainer::animateTo(double target)
{
    _entry.stop();
    // Starting from the current value avoids a jump when a card is closed while still entering: at
    // 0.4 it turns back from 0.4.
    _entry.setStartValue(shown());
    _entry.setEndValue(target);
    _entry.start();
}

void AppNotificationContainer::close()
{
    if (_closing)
        return;
    // Set before the animation starts, as it makes repeated calls harmless, keeps the timer from
    // restarting and tells animationEnded that this run is the last.
    _closing = true;
    _autoClose.stop();
    animateTo(0);
}

void AppNotificationContainer::animationEnded()
{
    // The entry animation ends here too, and then the card has to stay.
    if (!_closing)
        return;
    // The service tells the notificator, which takes the card away.
    NotificationService::instance().remove(_notification);
}

void AppNotificationContainer::enterEvent(QEnterEvent *event)
{
    _autoClose.stop();
    UiThemedWidget::enterEvent(event);
}

void AppNotificationContainer::leaveEvent(QEvent *event)
{
    UiThemedWidget::leaveEvent(event);
    if (_timeout.count() > 0 && !_closing && !holdsKeyboard())
        _autoClose.start(_timeout);
}

void AppNotificationContainer::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the card, so dragging off cancels the click. Cards without a
    // task ignore it.
    if (event->button() == Qt::LeftButton && _notification->task() &&
        rect().contains(event->position().toPoint())) {
        if (openDrawer())
            openDrawer()();
        close();
    }
}

// At most 100 u2 wide, and as tall as the message takes at that width: a long one wraps onto
// more lines rather than being cut.
QSize AppNotificationContainer::sizeHint() const
{
    const QSize content = layout()->sizeHint();
    if (!hasTheme())
        return content;
    const int width = std::min(content.width(), qRound(100 * theme()->size().u2()));
    // Narrowing may wrap the text, so the height is asked for again at the limited width.
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : content.height();
    return QSize(width, std::max(height, content.height()));
}

void AppNotificationContainer::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const int u2 = qRound(theme()->size().u2());
    layout()->setContentsMargins(2 * u2, u2 + u2 / 2, u2, u2 + u2 / 2);
    // The same limit as in sizeHint; the two must change together.
    setMaximumWidth(qRound(100 * theme()->size().u2()));
}

void AppNotificationContainer::resizeEvent(QResizeEvent *)
{
    // The slide offset depends on the height, so listeners have to place the card anew.
    emit slid();
}

void AppNotificationContainer::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const double radius = 3 * theme()->size().u1();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const UiColorSet colors = _colorSetOf(*theme());
    painter.setPen(QPen(colors.tint30, 1));
    painter.setBrush(colors.tint10);
    // Insetting by half a pixel keeps the 1 px outline wholly inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
