/*
 * Stores a notification's parts and stamps it with the local time of construction, so one held
 * back for a front end keeps its earlier time.
 */
#include "models/notification_service/app_notification.h"

AppNotification::AppNotification(QString message, std::shared_ptr<Task> task, NotificationTypeEnum type,
                                 std::optional<std::chrono::milliseconds> autoCloseTimeout,
                                 MessageArgs messageArgs)
    : _message(std::move(message)), _messageArgs(std::move(messageArgs)), _task(std::move(task)), _type(type),
      _autoCloseTimeout(autoCloseTimeout), _created(QDateTime::currentDateTime())
{ }
