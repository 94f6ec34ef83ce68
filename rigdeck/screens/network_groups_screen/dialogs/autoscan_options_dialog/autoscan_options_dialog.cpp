/*
 * Lets the user turn automatic scanning on or off for a list of groups. Two clickable options
 * share one boolean subject held by a controller: a click pushes the option's value into the
 * subject, and both options redraw from its listeners, so at most one is marked. Save closes the
 * dialog with the subject's value, cancel closes it with none, and the waiting coroutine changes
 * the groups only when it received a value.
 */
#include "screens/network_groups_screen/dialogs/autoscan_options_dialog/autoscan_options_dialog.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/settings/settings_sections.h"
#include "screens/common/widgets/app_button.h"
#include "screens/network_groups_screen/dialogs/autoscan_options_dialog/autoscan_option_dialog_controller.h"
#include "ui_components/radio_button/ui_radio_button.h"
#include "ui_components/status_bg/ui_status_bg.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/value_group/ui_value_group.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// One of the two choices: a radio mark beside its title and description, all of it clickable.
class Option : public QWidget {
public:
    // Both options get the same subject and differ in `value`. After a click on the one made with
    // false, the true option compares false == true and loses its mark, while the other compares
    // false == false and takes the mark and the focus background.
    Option(StreamSubject<bool> &chosen, bool value, const QString &title, const QString &description)
        : _chosen(chosen), _value(value)
    {
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout;
        _radio = new UiRadioButton;
        row->addWidget(_radio);
        row->addWidget(new UiValueGroup(nullptr, title, description), 1);
        auto *content = new QWidget;
        content->setLayout(row);
        _box = new UiStatusBg(UiStatusBgType::section, content);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_box);
        // The listener uses _radio and _box, so it is registered after both are made.
        _subscription = chosen.listen([this](bool current) {
            _radio->setSelected(current == _value);
            _box->setType(current == _value ? UiStatusBgType::focus : UiStatusBgType::section);
        });
    }

protected:
    // A click only publishes the value; the marks change in the listeners, so neither option has
    // to know the other.
    void mouseReleaseEvent(QMouseEvent *) override { _chosen.add(_value); }

private:
    StreamSubject<bool> &_chosen;
    bool _value;
    UiRadioButton *_radio;
    UiStatusBg *_box;
    Subscription _subscription;
};

} // namespace

// `groups` is taken by value, so the coroutine keeps its own list while it waits for the user.
QCoro::Task<void> showAutoscanOptionsDialog(NetworkGroupList groups)
{
    // The content builder, the footer builder and the save handler share this controller, so the
    // options write the same subject that saving reads.
    auto controller = std::make_shared<AutoscanOptionDialogController>();
    QWidget *context = app_dialog::defaultContext();
    const double u2 = UiTheme::of(context)->size().u2();
    auto *count =
        new UiTag(i18n::plural(QStringLiteral("miners_list.action_control.selected"), double(groups.size())));
    auto dialog = showAppDialog<bool>(
        [controller](const UiDialogCloseOf<bool> &) {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            if (AutoscanOptionDialogController::showsDisabledWarning())
                column->addWidget(new UiStatusBg(
                    UiStatusBgType::warning,
                    new UiValueGroup(
                        nullptr,
                        i18n::tr(QStringLiteral("network_groups.dialogs.autoscan_options.disabled_warning")),
                        std::nullopt)));
            column->addWidget(settings_sections::notice(
                i18n::tr(QStringLiteral("network_groups.dialogs.autoscan_options.description"))));
            column->addWidget(
                new Option(controller->chosen, true,
                           i18n::tr(QStringLiteral("network_groups.dialogs.autoscan_options.on_title")),
                           i18n::tr(QStringLiteral("network_groups.dialogs.autoscan_options.on_desc"))));
            column->addWidget(
                new Option(controller->chosen, false,
                           i18n::tr(QStringLiteral("network_groups.dialogs.autoscan_options.off_title")),
                           i18n::tr(QStringLiteral("network_groups.dialogs.autoscan_options.off_desc"))));
            return content;
        },
        {.title = i18n::tr(QStringLiteral("network_groups.dialogs.autoscan_options.title")),
         .titleSuffix = count,
         .width = 104 * u2},
        [controller](const UiDialogCloseOf<bool> &close) {
            auto *footer = new QWidget;
            auto *row = new QHBoxLayout(footer);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(appButton({.label = i18n::tr(QStringLiteral("common.cancel")),
                                      .icon = AppIcons::close,
                                      .onPressed = [close] { close(std::nullopt); }}));
            // The choice is read at the press, not when the footer is built. The stretch of 1
            // gives this button the width that cancel leaves.
            row->addWidget(
                appButton({.label = i18n::tr(QStringLiteral("network_groups.dialogs.autoscan_options.save")),
                           .icon = AppIcons::checkLine,
                           .type = ButtonTypeEnum::primary,
                           .onPressed = [close, controller] { close(controller->chosen.value()); }}),
                1);
            return footer;
        });
    // An empty result means cancelled and differs from false, which switches scanning off. The
    // test below therefore asks whether there is a value, not what it is.
    const auto choice = co_await std::move(dialog);
    if (choice)
        applyAutoscan(groups, *choice);
}
