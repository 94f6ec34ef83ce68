#include "screens/common/notifications/app_notification_renderer.h"

#include "dto/task/task_type_enum.h"
#include "infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "services/notification_service/task_notifications.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>

namespace {

constexpr std::chrono::milliseconds taskCardTimeout{7500};

AppNotificationLook lookOfType(NotificationTypeEnum type, const UiColorScheme &scheme)
{
    using Kind = AppNotificationLook::Kind;
    switch (type) {
    case NotificationTypeEnum::success:
        return {Kind::success, scheme.success(), AppIcons::success, std::nullopt, ButtonTypeEnum::success};
    case NotificationTypeEnum::warning:
        return {Kind::warning, scheme.warning(), AppIcons::warning, std::nullopt, ButtonTypeEnum::warning};
    case NotificationTypeEnum::error:
        return {Kind::error, scheme.error(), AppIcons::error, std::nullopt, ButtonTypeEnum::danger};
    default:
        return {Kind::information, scheme.neutral(), AppIcons::information, std::nullopt,
                ButtonTypeEnum::info};
    }
}

UiIcon *kindIcon(const AppNotificationLook &look)
{
    auto *icon = new UiIcon(look.icon, [](const UiSize &size) { return 4 * size.u2(); });
    icon->setColor(look.colorSet.main);
    return icon;
}

} // namespace

AppNotificationLook AppNotificationLook::of(const AppNotification &notification, const UiTheme &theme)
{
    const UiColorScheme &scheme = theme.colorScheme();
    if (dynamic_cast<const WarningNotification *>(&notification))
        return lookOfType(NotificationTypeEnum::warning, scheme);
    if (dynamic_cast<const TaskCompletedNotification *>(&notification)) {
        AppNotificationLook look = lookOfType(notification.type() == NotificationTypeEnum::success ||
                                                      notification.type() == NotificationTypeEnum::warning
                                                  ? notification.type()
                                                  : NotificationTypeEnum::error,
                                              scheme);
        look.kind = Kind::taskComplete;
        look.defaultTimeout = taskCardTimeout;
        return look;
    }
    if (dynamic_cast<const SuccessNotification *>(&notification))
        return lookOfType(NotificationTypeEnum::success, scheme);
    if (dynamic_cast<const ErrorNotification *>(&notification))
        return lookOfType(NotificationTypeEnum::error, scheme);
    return lookOfType(notification.type(), scheme);
}

QString notificationMessage(const AppNotification &notification)
{
    QString task;
    if (notification.task()) {
        try {
            task = task_type::trName(task_type::fromTask(*notification.task()));
        } catch (...) {
            // A task outside the catalogue is named by nothing.
        }
    }
    return i18n::tr(notification.message(), {{QStringLiteral("task"), task}});
}

AppNotificationContainer *buildNotificationCard(UiThemePtr theme,
                                                const std::shared_ptr<AppNotification> &notification)
{
    const AppNotificationLook look = AppNotificationLook::of(*notification, *theme);
    const auto content = [look, notification](const std::function<void()> &close) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(kindIcon(look), 0, Qt::AlignTop);
        auto *message = new UiText(notificationMessage(*notification));
        message->setStyleSelector([](const UiTextStyles &styles) { return styles.inputValue().regular; });
        message->setColor(look.colorSet.main);
        layout->addWidget(message, 1, Qt::AlignVCenter);
        if (look.kind == AppNotificationLook::Kind::taskComplete) {
            auto *details = new UiButton(i18n::tr(QStringLiteral("common.details")));
            details->setObjectName(QStringLiteral("details"));
            details->setSize(ButtonSizeEnum::small);
            details->setMode(ButtonModeEnum::plain);
            details->setType(look.buttonType);
            details->setPrefix(
                new UiIcon(AppIcons::details, [](const UiSize &size) { return 3 * size.u2(); }));
            details->setOnPressed([close] {
                if (AppNotificationContainer::openDrawer())
                    AppNotificationContainer::openDrawer()();
                close();
            });
            layout->addWidget(details, 0, Qt::AlignVCenter);
        }
        auto *closeButton = UiButton::icon(AppIcons::close, [](const UiSize &size) { return 3 * size.u2(); });
        closeButton->setObjectName(QStringLiteral("close"));
        closeButton->setType(ButtonTypeEnum::info);
        closeButton->setMode(ButtonModeEnum::text);
        closeButton->setToolTip(i18n::tr(QStringLiteral("common.close")));
        closeButton->setOnPressed(close);
        layout->addWidget(closeButton, 0, Qt::AlignTop);
        return row;
    };
    return new AppNotificationContainer(std::move(theme), notification, look.colorSet, look.defaultTimeout,
                                        content);
}
