/*
 * Keeps the list of notifications and tells one registered front end, the notificator, when it
 * changes. The service, the notificator and a queue of held notifications live in function-local
 * statics. While no notificator is registered, add() and remove() do nothing, whereas
 * addWhenShown() queues; initialize() and replaceNotificator() then pass the queue on.
 */
#include "models/notification_service/notification_service.h"

#include <algorithm>

namespace {

std::unique_ptr<NotificationService> &service()
{
    static std::unique_ptr<NotificationService> instance;
    return instance;
}

std::shared_ptr<Notificator> &registeredNotificator()
{
    static std::shared_ptr<Notificator> notificator;
    return notificator;
}

std::vector<std::shared_ptr<AppNotification>> &held()
{
    static std::vector<std::shared_ptr<AppNotification>> notifications;
    return notifications;
}

// The registered front end gets what was held for it; one made anew (a window's screen after a
// restart) also shows what is listed already.
void addHeld()
{
    const auto notificator = registeredNotificator();
    if (!notificator)
        return;
    // Taken out as a whole before the loop, so nothing that a notificator does in its add() can
    // change the list being walked.
    const auto holding = std::exchange(held(), {});
    for (const auto &notification : holding)
        NotificationService::instance().add(notification);
    // With an empty queue the loop has announced nothing, so notifications already listed need
    // this one call.
    if (holding.empty() && !NotificationService::instance().notifications().empty())
        notificator->add();
}

} // namespace

void NotificationService::initialize(std::shared_ptr<Notificator> notificator)
{
    // The first notificator stays: a later one passed here is dropped, though addHeld() still runs
    // for the registered one.
    if (!registeredNotificator())
        registeredNotificator() = std::move(notificator);
    instance();
    addHeld();
}

void NotificationService::replaceNotificator(std::shared_ptr<Notificator> notificator)
{
    registeredNotificator() = std::move(notificator);
    instance();
    addHeld();
}

void NotificationService::unregisterNotificator(const Notificator *notificator)
{
    // Compared by address, so a front end that goes away after its successor was registered does
    // not remove the successor.
    if (registeredNotificator().get() == notificator)
        registeredNotificator().reset();
}

NotificationService &NotificationService::instance()
{
    if (!service())
        service() = std::make_unique<NotificationService>();
    return *service();
}

NotificationService *NotificationService::current()
{
    // Null before the first instance() and after dispose(); unlike instance(), this creates
    // nothing.
    return service().get();
}

void NotificationService::dispose()
{
    service().reset();
    registeredNotificator().reset();
    held().clear();
}

void NotificationService::add(std::shared_ptr<AppNotification> notification)
{
    // The local copy keeps the notificator alive through the call below, even if it is
    // unregistered meanwhile.
    const auto notificator = registeredNotificator();
    if (!notificator)
        return;
    _notifications.push_back(std::move(notification));
    notificator->add();
}

void NotificationService::remove(const std::shared_ptr<AppNotification> &notification)
{
    const auto notificator = registeredNotificator();
    if (!notificator)
        return;
    std::erase(_notifications, notification);
    notificator->remove();
}

void NotificationService::addWhenShown(std::shared_ptr<AppNotification> notification)
{
    // A front end that never comes (the command line) holds no more than a start's few.
    constexpr std::size_t maxHeld = 32;
    // With 32 held, further ones are dropped and the earliest stay.
    if (registeredNotificator())
        instance().add(std::move(notification));
    else if (held().size() < maxHeld)
        held().push_back(std::move(notification));
}
