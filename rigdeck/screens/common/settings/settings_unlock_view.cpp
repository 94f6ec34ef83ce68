/*
 * Builds the unlock editor once, on the first theme, and leaves the values to the controller's
 * subjects. A control writes into its subject, and listeners on the subjects bring the rest of the
 * view into line, so a change made elsewhere shows in the same way. The custom unlock subject
 * governs whether the whole block of vendors is visible, except in task mode. Within a vendor, the
 * type decides which credentials are asked for and the enabled flag whether they can be edited.
 */
#include "screens/common/settings/settings_unlock_view.h"

#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "repository/device_families.h"
#include "screens/common/app_icons.h"
#include "screens/common/settings/settings_sections.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/control_container/ui_control_container_content.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/switcher/ui_switcher.h"
#include "util/enum_names.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Ends the key of the notice's text, as in "settings_dialog.unlock.description.range". Task mode
// would also come out as "range", but build places no notice there and so does not ask.
QString modeName(SettingsUnlockViewMode mode)
{
    return mode == SettingsUnlockViewMode::settings ? QStringLiteral("settings") : QStringLiteral("range");
}

} // namespace

// Leaves only an empty layout; the contents wait for a theme, since build reads its sizes and
// hands it on to the vendor containers. The controller is kept by reference and must outlive the
// view.
SettingsUnlockView::SettingsUnlockView(SettingsUnlockController &controller, SettingsUnlockViewMode mode,
                                       QWidget *parent)
    : UiThemedWidget(parent), _controller(controller), _mode(mode), _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
}

void SettingsUnlockView::themeChanged()
{
    UiThemedWidget::themeChanged();
    // `_vendors` doubles as the mark that the view is built, so later theme changes do not add the
    // parts again.
    if (hasTheme() && !_vendors)
        build();
}

void SettingsUnlockView::build()
{
    const double u2 = theme()->size().u2();
    _column->setSpacing(int(2 * u2));
    if (_mode != SettingsUnlockViewMode::task)
        _column->addWidget(settings_sections::notice(
            i18n::tr(QStringLiteral("settings_dialog.unlock.description.") + modeName(_mode)),
            UiStatusBgType::focus));
    if (_mode == SettingsUnlockViewMode::range)
        _column->addWidget(
            settings_sections::switchSection(i18n::tr(QStringLiteral("settings_dialog.unlock.custom_unlock")),
                                             _controller.isCustomUnlockSubject()));
    if (_mode != SettingsUnlockViewMode::task) {
        _column->addWidget(
            settings_sections::switchSection(i18n::tr(QStringLiteral("settings_dialog.unlock.skip_unknown")),
                                             _controller.skipUnknownSubject()));
        _column->addWidget(
            settings_sections::switchSection(i18n::tr(QStringLiteral("settings_dialog.unlock.restore_cv")),
                                             _controller.restoreCvFirmwareSubject()));
    }
    _vendors = new QWidget;
    auto *vendors = new QVBoxLayout(_vendors);
    vendors->setContentsMargins(0, 0, 0, 0);
    vendors->setSpacing(int(2 * u2));
    const QString title =
        _mode == SettingsUnlockViewMode::range  ? QStringLiteral("settings_dialog.unlock.range_methods_title")
        : _mode == SettingsUnlockViewMode::task ? QStringLiteral("settings_dialog.unlock.task_methods_title")
                                                : QString();
    // In settings mode the title is empty, which skips the translation and leaves a bare line.
    vendors->addWidget(settings_sections::separator(title.isEmpty() ? QString() : i18n::tr(title)));
    // A vendor whose family is not marked for the unlock settings gets no section, although the
    // controller has a method for it.
    for (const auto &[vendor, method] : _controller.methodControllers())
        if (deviceFamily(vendor).inUnlockSettings)
            vendors->addWidget(vendorSection(*method));
    if (_mode == SettingsUnlockViewMode::task) {
        vendors->addWidget(settings_sections::separator({}));
        vendors->addWidget(settings_sections::switchSection(
            i18n::tr(QStringLiteral("settings_dialog.unlock.skip_unlocked")), _controller.onlyLockedSubject(),
            i18n::tr(QStringLiteral("settings_dialog.unlock.skip_unlocked_desc"))));
        vendors->addWidget(settings_sections::switchSection(
            i18n::tr(QStringLiteral("settings_dialog.unlock.save_for_range")),
            _controller.saveForRangeSubject(),
            i18n::tr(QStringLiteral("settings_dialog.unlock.save_for_range_desc"))));
    }
    _column->addWidget(_vendors);
    // Takes up the spare height, so the parts stay together at the top while the vendors are
    // hidden or folded.
    _column->addStretch(1);
    if (_mode == SettingsUnlockViewMode::task) {
        // Task mode always shows the methods, whatever the custom unlock subject says.
        _vendors->show();
    } else if (_mode == SettingsUnlockViewMode::range) {
        // The subjects hand their value only to a first listener: each view starts from it.
        _vendors->setVisible(_controller.isCustomUnlockSubject().value());
        // Only later changes go through setShown: the first state is there at once, and the
        // sections fade in when the switch is turned on.
        _subscriptions.push_back(_controller.isCustomUnlockSubject().listen(
            [this](bool custom) { settings_sections::setShown(_vendors, custom); }));
    } else {
        // The application's own methods: the vendors show when its settings name any.
        _vendors->setVisible(_controller.isCustomUnlockSubject().value());
    }
}

// Makes the body with its inputs first, then the container that takes it, and last the listeners,
// which need both. The returned section has no parent yet; build puts it in the vendors' layout.
// The method is captured by reference throughout, so it must outlive the section.
QWidget *SettingsUnlockView::vendorSection(SettingsUnlockMethodController &method)
{
    const FirmwareVendorEnum vendor = method.vendor();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // Copied into the menu builder below, which runs when the menu opens, long after this function
    // has returned.
    const auto types = deviceFamily(vendor).supportedUnlockTypes();
    auto *type = new UiInput({
        .controller = &method.typeController(),
        .readOnly = true,
        .label = i18n::tr(QStringLiteral("settings_dialog.unlock.unlock_method")),
        .menuBuilder = [&method, types](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            std::vector<settings_sections::MenuEntry> entries;
            // Choosing a row only writes the type subject. The listener further down then adapts
            // the credentials and the subtitle, so a type set by other code has the same effect.
            for (const UnlockTypeEnum option : types)
                entries.push_back({.text = trUnlockType(option),
                                   .name = QString::fromLatin1(enumName(option)),
                                   .choose = [&method, option] { method.typeSubject().add(option); }});
            return settings_sections::menu(entries, params);
        },
    });
    // This name repeats in each vendor's section; the section's own name, set from the vendor
    // below, tells them apart.
    type->setObjectName(QStringLiteral("unlock-type"));
    column->addWidget(type);
    auto *credentials = new QWidget;
    auto *row = new QHBoxLayout(credentials);
    row->setContentsMargins(0, 0, 0, 0);
    auto *login = new UiInput({.controller = &method.loginController(),
                               .label = i18n::tr(QStringLiteral("settings_dialog.unlock.login"))});
    auto *password = new UiInput({.controller = &method.passwordController(),
                                  .label = i18n::tr(QStringLiteral("settings_dialog.unlock.password"))});
    // The same field takes a password or an API key, depending on the type; refresh changes its
    // label to match.
    password->setObjectName(QStringLiteral("secret"));
    row->addWidget(login);
    row->addWidget(password);
    column->addWidget(credentials);

    // In settings mode a vendor has no switch of its own, yet its inputs still follow the method's
    // enabled subject.
    auto *trailing = _mode == SettingsUnlockViewMode::settings
                         ? nullptr
                         : new UiSwitcher(method.isEnabledSubject().value());
    if (trailing)
        connect(trailing, &UiSwitcher::changed, trailing,
                [&method](bool enabled) { method.isEnabledSubject().add(enabled); });
    // Starts folded unless the controller names this vendor as the expanded one. The subtitle
    // given here shows the present type; the type listener replaces it on a change.
    auto *section = new UiControlContainer({
        .icon = AppIcons::unlock,
        .title = i18n::tr(QStringLiteral("settings_dialog.unlock.firmware_name"),
                          {{QStringLiteral("fw"), trFirmwareVendor(vendor)}}),
        .subtitle = i18n::trArgs(QStringLiteral("settings_dialog.unlock.unlock_method_detail"),
                                 {trUnlockType(method.typeSubject().value())}),
        .trailing = trailing,
        .body = body,
        .initiallyCollapsed = _controller.expandedFwType() != vendor,
        .theme = theme(),
    });
    section->setObjectName(QString::fromLatin1(enumName(vendor)));
    // Works out the whole state of the inputs from the two subjects, so it may run at any time and
    // any number of times, and it does not matter which of them changed.
    const auto refresh = [&method, login, password, type] {
        const UnlockTypeEnum current = method.typeSubject().value();
        const bool enabled = method.isEnabledSubject().value();
        password->setLabel(i18n::tr(current == UnlockTypeEnum::apiKey
                                        ? QStringLiteral("settings_dialog.unlock.api_key")
                                        : QStringLiteral("settings_dialog.unlock.password")));
        // For loginPassword both fields show; for apiKey only the second, under its other label;
        // for doNotDiscover and doNotUnlock neither. A remaining type would get the password field
        // alone.
        login->setVisible(current == UnlockTypeEnum::loginPassword);
        password->setVisible(current != UnlockTypeEnum::doNotDiscover &&
                             current != UnlockTypeEnum::doNotUnlock);
        // The switch in the header is left out of this list, so a vendor that was turned off can
        // be turned on again.
        for (QWidget *input :
             {static_cast<QWidget *>(login), static_cast<QWidget *>(password), static_cast<QWidget *>(type)})
            input->setEnabled(enabled);
    };
    // The header is tested because the container may not have one at the time of the call.
    _subscriptions.push_back(method.typeSubject().listen([refresh, section](UnlockTypeEnum current) {
        refresh();
        if (section->header())
            section->header()->setSubtitle(i18n::trArgs(
                QStringLiteral("settings_dialog.unlock.unlock_method_detail"), {trUnlockType(current)}));
    }));
    // The value passed in is ignored: refresh reads the subject itself, which relies on the
    // subject holding the new value before it calls its listeners.
    _subscriptions.push_back(method.isEnabledSubject().listen([refresh](bool) { refresh(); }));
    refresh(); // the method's controller listens first, so the subjects call back only on changes
    return section;
}
