#pragma once

#include "models/notification_service/notification_service.h"

#include <memory>

// Counts what the notification service tells it.
class RecordingNotificator : public Notificator {
public:
    void add() override { ++added; }
    void remove() override { ++removed; }

    int added = 0;
    int removed = 0;
};

// Registers a fresh notificator for one test and forgets the service afterwards.
struct NotificatorScope {
    NotificatorScope() { NotificationService::initialize(notificator); }
    ~NotificatorScope() { NotificationService::dispose(); }

    const std::vector<std::shared_ptr<AppNotification>> &list() const
    {
        return NotificationService::instance().notifications();
    }

    std::shared_ptr<RecordingNotificator> notificator = std::make_shared<RecordingNotificator>();
};
