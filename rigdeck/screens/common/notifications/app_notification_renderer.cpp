/*
 * Turns a notification into a finished card. buildNotificationCard works out the look once for its
 * time-out and hands the container two functions, one that builds the row of icon, text and
 * buttons and one that gives the colours for a theme. The row asks for the look again when the
 * theme changes. Both go through AppNotificationLook::of, so icon, colours and button type stay in
 * step.
 */
#include "screens/common/notifications/app_notification_renderer.h"

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/localization/language_follower.h"
#include "app_infrastructure/localization/translator.h"
#include "models/notification_service/task_notifications.h"
#include "screens/common/app_icons.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>

namespace {

// Reaches the container as the look's default, so a finished task's card closes after 7.5 seconds
// unless its notification brings its own time-out.
constexpr std::chrono::milliseconds taskCardTimeout{7500};

// Leaves the time-out empty in each case, which lets the container fall back to the settings for
// the type. A type without its own case gets the neutral information look.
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

// The card's content: the kind's icon, the message, for a finished task its details button, and
// the close button. Its colours follow the theme and its texts the language.
class NotificationRow : public UiThemedWidget {
public:
    NotificationRow(std::shared_ptr<AppNotification> notification, const std::function<void()> &close)
        : _notification(std::move(notification)), _message(new UiText)
    {
        // Only the icon and kind are read from this look; themeChanged sets the colours once the
        // row has its own theme.
        const AppNotificationLook look = AppNotificationLook::of(*_notification, *UiTheme::dark(1.0));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _icon = new UiIcon(look.icon, [](const UiSize &size) { return 4 * size.u2(); });
        layout->addWidget(_icon, 0, Qt::AlignTop);
        _message->setObjectName(QStringLiteral("message"));
        _message->setStyleSelector([](const UiTextStyles &styles) { return styles.inputValue().regular; });
        // The whole text is composed anew on each call because the task's name inside it is
        // translated too.
        i18n::follow(_message, [this] { _message->setText(notificationMessage(*_notification)); });
        layout->addWidget(_message, 1, Qt::AlignVCenter);
        if (look.kind == AppNotificationLook::Kind::taskComplete) {
            _details = i18n::bind(new UiButton, &UiButton::setLabel, QStringLiteral("common.details"));
            _details->setObjectName(QStringLiteral("details"));
            _details->setSize(ButtonSizeEnum::small);
            _details->setMode(ButtonModeEnum::plain);
            _details->setPrefix(
                new UiIcon(AppIcons::details, [](const UiSize &size) { return 3 * size.u2(); }));
            // Holds close by value, since the constructor's parameter is a reference that may be
            // gone by the time of the press. The drawer function is tested first because calling
            // an empty std::function throws; without one the card just closes.
            _details->setOnPressed([close] {
                if (AppNotificationContainer::openDrawer())
                    AppNotificationContainer::openDrawer()();
                close();
            });
            layout->addWidget(_details, 0, Qt::AlignVCenter);
        }
        auto *closeButton = UiButton::icon(AppIcons::close, [](const UiSize &size) { return 3 * size.u2(); });
        closeButton->setObjectName(QStringLiteral("close"));
        closeButton->setType(ButtonTypeEnum::info);
        closeButton->setMode(ButtonModeEnum::text);
        i18n::bind(closeButton, &QWidget::setToolTip, QStringLiteral("common.close"));
        closeButton->setOnPressed(close);
        layout->addWidget(closeButton, 0, Qt::AlignTop);
    }

protected:
    void themeChanged() override
    {
        UiThemedWidget::themeChanged();
        if (!hasTheme())
            return;
        const AppNotificationLook look = AppNotificationLook::of(*_notification, *theme());
        _icon->setColor(look.colorSet.main);
        _message->setColor(look.colorSet.main);
        if (_details)
            _details->setType(look.buttonType);
    }

private:
    std::shared_ptr<AppNotification> _notification;
    UiIcon *_icon;
    UiText *_message;
    // Stays null unless the kind is taskComplete, so themeChanged tests it before use.
    UiButton *_details = nullptr;
};

} // namespace

// The first class that matches decides; the notification's type counts only for a finished task or
// when no class matches.
AppNotificationLook AppNotificationLook::of(const AppNotification &notification, const UiTheme &theme)
{
    const UiColorScheme &scheme = theme.colorScheme();
    if (dynamic_cast<const WarningNotification *>(&notification))
        return lookOfType(NotificationTypeEnum::warning, scheme);
    if (dynamic_cast<const TaskCompletedNotification *>(&notification)) {
        // A finished task keeps success or warning and turns any other type into error: one of
        // type information gets the error icon and colours and a danger button, then kind
        // taskComplete and 7500 ms.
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
    // Stays empty without a task or when the lookup throws, and is still passed on, so the
    // translation gets a value for "task" either way.
    QString task;
    if (notification.task()) {
        try {
            task = task_type::trName(task_type::fromTask(*notification.task()));
        } catch (...) {
            // A task outside the catalogue is named by nothing.
        }
    }
    AppNotification::MessageArgs args = notification.messageArgs();
    args.insert(QStringLiteral("task"), task);
    return i18n::tr(notification.message(), args);
}

AppNotificationContainer *buildNotificationCard(const std::shared_ptr<AppNotification> &notification)
{
    // The kind and time-out do not depend on the theme; the colours are read again on each switch.
    const AppNotificationLook look = AppNotificationLook::of(*notification, *UiTheme::dark(1.0));
    const auto content = [notification](const std::function<void()> &close) {
        return new NotificationRow(notification, close);
    };
    // The card is made without a parent, so the caller has to give it one. The colour function
    // holds its own shared pointer, which keeps the notification valid while the card can still
    // ask for colours.
    return new AppNotificationContainer(
        notification,
        [notification](const UiTheme &theme) {
            return AppNotificationLook::of(*notification, theme).colorSet;
        },
        look.defaultTimeout, content);
}
