#pragma once

#include "models/settings/notification_type_enum.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class Task;

// A short message for the user. The subclasses differ only in how the front end shows them.
class AppNotification {
public:
    // Named arguments of the message's text, besides the task's name.
    using MessageArgs = QMap<QString, QString>;

    AppNotification(QString message, std::shared_ptr<Task> task, NotificationTypeEnum type,
                    std::optional<std::chrono::milliseconds> autoCloseTimeout = std::nullopt,
                    MessageArgs messageArgs = {});
    virtual ~AppNotification() = default;

    // A translation key.
    const QString &message() const { return _message; }
    const MessageArgs &messageArgs() const { return _messageArgs; }
    NotificationTypeEnum type() const { return _type; }
    const std::shared_ptr<Task> &task() const { return _task; }
    // Absent: the front end decides when to close it.
    const std::optional<std::chrono::milliseconds> &autoCloseTimeout() const { return _autoCloseTimeout; }
    const QDateTime &created() const { return _created; }

private:
    QString _message;
    MessageArgs _messageArgs;
    std::shared_ptr<Task> _task;
    NotificationTypeEnum _type;
    std::optional<std::chrono::milliseconds> _autoCloseTimeout;
    QDateTime _created;
};

// Notifications of a fixed type, with an optional task and time-out.
template <NotificationTypeEnum Type>
class TypedNotification : public AppNotification {
public:
    explicit TypedNotification(QString message, std::shared_ptr<Task> task = nullptr,
                               std::optional<std::chrono::milliseconds> autoCloseTimeout = std::nullopt,
                               MessageArgs messageArgs = {})
        : AppNotification(std::move(message), std::move(task), Type, autoCloseTimeout, std::move(messageArgs))
    { }
};

class SuccessNotification : public TypedNotification<NotificationTypeEnum::success> {
public:
    using TypedNotification::TypedNotification;
};
class WarningNotification : public TypedNotification<NotificationTypeEnum::warning> {
public:
    using TypedNotification::TypedNotification;
};
class ErrorNotification : public TypedNotification<NotificationTypeEnum::error> {
public:
    using TypedNotification::TypedNotification;
};
