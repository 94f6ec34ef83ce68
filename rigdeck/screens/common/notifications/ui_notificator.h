#pragma once

#include "models/notification_service/notificator.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

class AppControlPanel;
class AppNotification;
class AppNotificationContainer;

// The window's side of the notification service: the cards of its list, oldest at the top,
// at the bottom centre of the window 20 u2 above its edge and above its floating control panels,
// over everything else. The layer
// that holds them exists while the list has notifications. A context made before it joins the
// window's themed tree (a screen is, and what the start found is listed before it shows) gets
// its cards once it first shows there.
class UiNotificator : public Notificator {
public:
    // `context` gives the theme and the window the cards stand over.
    explicit UiNotificator(QWidget *context);
    ~UiNotificator() override;

    void add() override;
    void remove() override;

    // Lays the cards of the panel's window out again once the floating panel has shown, and
    // keeps them above it from then on.
    static void floorChanged(AppControlPanel *panel);

    class Overlay;
    Overlay *overlay() const;
    // The card of a listed notification, or null.
    AppNotificationContainer *cardOf(const std::shared_ptr<AppNotification> &notification) const;

private:
    class ThemeWait;

    QPointer<QWidget> _context;
    QPointer<Overlay> _overlay;
    // While the context has no theme to show cards with.
    std::unique_ptr<ThemeWait> _themeWait;
};
