#pragma once

#include "models/notification_service/app_notification.h"
#include "models/notification_service/notificator.h"

#include <memory>
#include <vector>

// The process-wide list of notifications for the user, oldest first. The engine only keeps
// the list; a registered front end (Notificator) shows it. Without one, as on the command
// line, adding and removing do nothing, so engine code may post without knowing the front end.
class NotificationService {
public:
    // Registers `notificator` unless one is registered already (the first stays) and makes
    // the service if there is none.
    static void initialize(std::shared_ptr<Notificator> notificator);
    // Registers `notificator` in place of any other (a front end made anew, such as the
    // window's screen after a restart), which then shows what is listed, and makes the service
    // if there is none.
    static void replaceNotificator(std::shared_ptr<Notificator> notificator);
    // Forgets `notificator` if it is the registered one, so that nothing reaches a front end
    // that is going away; another one registered meanwhile stays.
    static void unregisterNotificator(const Notificator *notificator);
    // The service, made with an empty list when there is none.
    static NotificationService &instance();
    // The service, or null while none was made.
    static NotificationService *current();
    // Forgets the service and the notificator.
    static void dispose();

    void add(std::shared_ptr<AppNotification> notification);
    // As `add` once a front end shows the list: what the start finds before the window shows
    // (a data file set aside) waits for its notificator; without one, as on the command line, it
    // never shows.
    static void addWhenShown(std::shared_ptr<AppNotification> notification);
    // Tells the notificator even when the notification was not listed.
    void remove(const std::shared_ptr<AppNotification> &notification);

    const std::vector<std::shared_ptr<AppNotification>> &notifications() const { return _notifications; }

private:
    std::vector<std::shared_ptr<AppNotification>> _notifications;
};
