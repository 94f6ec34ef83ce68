#pragma once

#include "screens/common/notifications/app_notification_container.h"
#include "support/ui_icons.h"
#include "ui_components/button/button_enums.h"

// How one notification is drawn: its colour set, icon, default time-out and, for a finished
// task, the button type of its details button.
struct AppNotificationLook {
    enum class Kind { information, success, warning, error, taskComplete };
    Kind kind;
    UiColorSet colorSet;
    UiIconGlyph icon;
    std::optional<std::chrono::milliseconds> defaultTimeout;
    ButtonTypeEnum buttonType = ButtonTypeEnum::info;

    // By the notification's class first, then by its type.
    static AppNotificationLook of(const AppNotification &notification, const UiTheme &theme);
};

// The message of a notification: its key translated with the task's name as "task".
QString notificationMessage(const AppNotification &notification);

// The card of a notification.
AppNotificationContainer *buildNotificationCard(const std::shared_ptr<AppNotification> &notification);
