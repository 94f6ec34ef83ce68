#include "screens/common/notifications/ui_notificator.h"

#include "effects/ui_shadow_painter.h"
#include "models/notification_service/notification_service.h"
#include "screens/common/notifications/app_notification_renderer.h"
#include "screens/common/widgets/app_header_info.h"
#include "support/ui_themed_widget.h"
#include "theme/ui_theme_provider.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {

const QString layerName = QStringLiteral("notification-layer");

} // namespace

// The layer over the window: it keeps one card per listed notification and lays them out in a
// column anchored at the bottom, each moved down by its slide, and above the floating control
// panels the window shows, so that none hides their buttons. A column taller than the room
// above that floor scrolls (the wheel over the cards, or the bar beside them); at rest it
// shows its newest cards.
//
// The layer takes its theme from the context and gives it to its cards; it takes it again on
// every switch of the window's theme, so that the cards follow.
class UiNotificator::Overlay : public UiThemedWidget {
public:
    Overlay(QWidget *window, QWidget *context)
        : UiThemedWidget(window), _context(context), _bar(new QScrollBar(Qt::Vertical, this))
    {
        setObjectName(layerName);
        takeTheme();
        setAttribute(Qt::WA_TranslucentBackground);
        _bar->hide();
        QObject::connect(_bar, &QScrollBar::valueChanged, this, [this](int value) {
            _scroll = _bar->maximum() - value;
            layoutCards();
        });
        window->installEventFilter(this);
        for (AppControlPanel *panel : window->findChildren<AppControlPanel *>())
            follow(panel);
        place();
        show();
    }

    // The panel's box bounds the column from now on; it and what holds it are watched for moves.
    void follow(AppControlPanel *panel)
    {
        if (_panels.contains(panel))
            return;
        _panels.append(panel);
        panel->installEventFilter(this);
        if (panel->parentWidget() != parentWidget())
            panel->parentWidget()->installEventFilter(this);
    }

    std::map<AppNotification *, AppNotificationContainer *> cards;

    // Matches the cards to the service's list: new notifications get cards, gone ones lose them.
    void rebuild()
    {
        const auto &listed = NotificationService::instance().notifications();
        for (auto it = cards.begin(); it != cards.end();) {
            const bool kept = std::any_of(listed.begin(), listed.end(), [&](const auto &notification) {
                return notification.get() == it->first;
            });
            if (kept) {
                ++it;
                continue;
            }
            it->second->hide();
            it->second->deleteLater();
            it = cards.erase(it);
        }
        _order.clear();
        for (const auto &notification : listed) {
            auto &card = cards[notification.get()];
            if (!card) {
                card = buildNotificationCard(notification);
                card->setParent(this);
                QObject::connect(card, &AppNotificationContainer::slid, this, [this] { layoutCards(); });
                card->show();
                // A finished task's card leads to its details: the next Tab reaches it.
                if (notification->task())
                    card->comeNextAfter(QApplication::focusWidget());
            }
            _order.push_back(card);
        }
        place();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == UiThemeChangeEvent::eventType()) {
            takeTheme();
            return true;
        }
        if (event->type() == QEvent::LayoutRequest)
            layoutCards();
        return UiThemedWidget::event(event);
    }

    void themeChanged() override
    {
        UiThemedWidget::themeChanged();
        if (!hasTheme())
            return;
        layoutCards();
        // The cards hear of the theme after the layer: they are measured again once they have.
        QTimer::singleShot(0, this, [this] { layoutCards(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget()) {
            if (event->type() == QEvent::Resize)
                place();
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                   event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // A floating panel (or what floats it) moved, came or went.
            layoutCards();
        }
        return false;
    }

    void wheelEvent(QWheelEvent *event) override
    {
        if (_bar->isVisible())
            QCoreApplication::sendEvent(_bar, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = 3 * theme()->size().u1();
        for (const AppNotificationContainer *card : _order) {
            painter.setOpacity(card->shown());
            UiShadowPainter::paint(painter, card->geometry(), UiBorderRadius::circular(radius),
                                   theme()->shadow().panel);
        }
    }

private:
    void takeTheme()
    {
        if (!_context)
            return;
        auto *themed = qobject_cast<UiThemedWidget *>(_context.data());
        setTheme(themed && themed->hasTheme() ? themed->theme() : UiTheme::of(_context));
    }

    // Over the whole window: the cards decide where they are drawn.
    void place()
    {
        setGeometry(parentWidget()->rect());
        raise();
        layoutCards();
    }

    void layoutCards()
    {
        const double u2 = theme()->size().u2();
        const int gap = qRound(u2);
        // Newest at the bottom, 20 u2 above the window's edge or a gap above the highest
        // floating panel, the older ones above.
        const int room = std::min(height() - qRound(20 * u2), floor() - gap);
        std::vector<QSize> sizes;
        int column = 0;
        int widest = 0;
        for (AppNotificationContainer *card : _order) {
            sizes.push_back(card->sizeHint().boundedTo(QSize(width() - 2 * gap, height())));
            column += sizes.back().height() + (column > 0 ? gap : 0);
            widest = std::max(widest, sizes.back().width());
        }
        const int overflow = std::max(0, column - room);
        _scroll = std::clamp(_scroll, 0, overflow);
        int bottom = room + _scroll;
        for (size_t i = _order.size(); i-- > 0;) {
            const QSize size = sizes[i];
            const int top = bottom - size.height();
            _order[i]->setGeometry((width() - size.width()) / 2, top + qRound(_order[i]->slideOffset()),
                                   size.width(), size.height());
            bottom = top - gap;
        }
        placeBar(overflow, room, (width() + widest) / 2 + gap);
        // Only the cards (with their shadows) and the bar take the pointer; the window stays
        // usable around them.
        QRegion mask;
        const QMarginsF shadow = UiShadowPainter::extent(theme()->shadow().panel);
        for (const AppNotificationContainer *card : _order)
            mask += QRectF(card->geometry()).marginsAdded(shadow).toAlignedRect();
        if (_bar->isVisible())
            mask += _bar->geometry();
        setMask(mask.isEmpty() ? QRegion(0, 0, 1, 1) : mask);
        update();
    }

    // The top of the highest box of the followed panels that show (below their shadows' room),
    // or the layer's bottom.
    int floor() const
    {
        int top = height();
        for (const QPointer<AppControlPanel> &panel : _panels)
            if (panel && panel->isVisible())
                top = std::min(top, mapFromGlobal(panel->mapToGlobal(QPoint(0, panel->boxTop()))).y());
        return top;
    }

    // Beside the column, over the room the cards scroll in; its top is the oldest card.
    void placeBar(int overflow, int room, int left)
    {
        _bar->setVisible(overflow > 0);
        if (overflow == 0)
            return;
        const QSignalBlocker quiet(_bar);
        _bar->setRange(0, overflow);
        _bar->setPageStep(room);
        _bar->setSingleStep(qRound(10 * theme()->size().u2()));
        _bar->setValue(overflow - _scroll);
        _bar->setGeometry(left, 0, _bar->sizeHint().width(), room);
        _bar->raise();
    }

    QPointer<QWidget> _context;
    QScrollBar *_bar;
    // How far the column is scrolled up from its newest cards.
    int _scroll = 0;
    std::vector<AppNotificationContainer *> _order;
    // The window's floating panels: those there when the layer came, and those shown since.
    QList<QPointer<AppControlPanel>> _panels;
};

// Watches the context until it shows in a themed tree, then has the notificator show the list.
class UiNotificator::ThemeWait : public QObject {
public:
    ThemeWait(UiNotificator &notificator, QWidget *context) : _notificator(notificator)
    {
        context->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) &&
            UiThemedWidget::themeAt(static_cast<QWidget *>(watched)))
            // A turn later, once the context stands in its window.
            QTimer::singleShot(0, this, [this] { _notificator.add(); });
        return false;
    }

private:
    UiNotificator &_notificator;
};

UiNotificator::UiNotificator(QWidget *context) : _context(context) { }

void UiNotificator::floorChanged(AppControlPanel *panel)
{
    auto *layer =
        dynamic_cast<Overlay *>(panel->window()->findChild<QWidget *>(layerName, Qt::FindDirectChildrenOnly));
    if (!layer)
        return;
    layer->follow(panel);
    QCoreApplication::postEvent(layer, new QEvent(QEvent::LayoutRequest));
}

UiNotificator::~UiNotificator()
{
    delete _overlay;
}

UiNotificator::Overlay *UiNotificator::overlay() const
{
    return _overlay;
}

AppNotificationContainer *UiNotificator::cardOf(const std::shared_ptr<AppNotification> &notification) const
{
    if (!_overlay)
        return nullptr;
    const auto found = _overlay->cards.find(notification.get());
    return found == _overlay->cards.end() ? nullptr : found->second;
}

void UiNotificator::add()
{
    if (!_context || !NotificationService::current())
        return;
    if (!UiThemedWidget::themeAt(_context)) {
        if (!_themeWait)
            _themeWait = std::make_unique<ThemeWait>(*this, _context);
        return;
    }
    if (_themeWait)
        _themeWait.release()->deleteLater(); // we may be inside its call
    if (!_overlay) {
        _overlay = new Overlay(_context->window(), _context);
    }
    _overlay->rebuild();
}

void UiNotificator::remove()
{
    if (!_overlay)
        return;
    const auto *service = NotificationService::current();
    if (service && !service->notifications().empty()) {
        _overlay->rebuild();
        return;
    }
    _overlay->deleteLater();
    _overlay.clear();
}
