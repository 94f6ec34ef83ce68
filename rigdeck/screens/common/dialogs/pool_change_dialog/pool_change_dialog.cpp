/*
 * Builds the pool change dialog for two kinds of controller, told apart by qobject_cast: one edits
 * the pools of devices, the other edits a preset. show() passes the dialog a content builder, a
 * footer builder and options that suit the kind at hand. The footer's buttons end the dialog
 * through a shared close callback, which carries a task when devices are saved and nothing on
 * cancel or when a preset is saved. The controller belongs to the caller, so the builders and
 * button handlers that use it hold a QPointer and test it first. The footers listen to the
 * controller's changed signal to enable and disable their buttons.
 */
#include "screens/common/dialogs/pool_change_dialog/pool_change_dialog.h"

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/localization/translator.h"
#include "models/notification_service/app_notification.h"
#include "models/notification_service/notification_service.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/pool_change_controller.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/edit_preset_dialog/edit_preset_dialog.h"
#include "screens/common/dialogs/pool_change_dialog/pool_preset_views.h"
#include "screens/common/dialogs/pool_change_dialog/single_pool_change_view.h"
#include "screens/common/dialogs/task_dialog_parts.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/late_scroll_area.h"
#include "services/presets_service/presets_service.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pool_change_dialog {

namespace {

using Close = UiDialogCloseOf<std::shared_ptr<Task>>;

// Keys are passed as plain literals and read as Latin-1, which holds as long as they stay ASCII.
QString tr(const char *key)
{
    return i18n::tr(QString::fromLatin1(key));
}

// The chooser of devices' dialogs: the loaded preset, a menu of all, and the notice that
// several devices start from empty slots.
QWidget *editPoolPresetView(EditPoolsDialogController &controller)
{
    auto *area = new QWidget;
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    // The menu is built when the chooser opens, long after this function has returned, so the
    // controller is held weakly instead of by the reference.
    const QPointer<EditPoolsDialogController> owner(&controller);
    // Read-only, so no text can be typed here: a preset is picked from the menu that menuBuilder
    // makes.
    auto *chooser = new UiInput(
        {.controller = &controller.presetChooserInput(),
         .readOnly = true,
         .label = tr("miners_list.dialogs.pool_change.pool_presets"),
         .inlineLabel = tr("miners_list.dialogs.pool_change.pool_preset_placeholder"),
         .menuBuilder = [owner, area](const PopoverMenuContentBuilderParams &params) -> QWidget * {
             if (!owner)
                 return nullptr;
             // The edit icon closes the menu before it calls back, so the editor is opened over
             // this area and not over the menu. The area is held weakly too, since the dialog may
             // have gone by then.
             const QPointer<QWidget> context(area);
             return pool_preset_views::poolsPresetsMenu(owner->presetController(), params, UiTheme::of(area),
                                                        [owner, context](const PoolPreset &preset) {
                                                            // The preset whose icon was clicked is handed over,
                                                            // not the loaded one that showPresetDialog() works
                                                            // with. Nothing waits for the editor's result.
                                                            if (owner)
                                                                edit_preset_dialog::show(
                                                                    context.data(), owner->presetController(),
                                                                    std::optional(preset));
                                                        });
         }});
    chooser->setObjectName(QStringLiteral("preset-chooser"));
    column->addWidget(chooser);
    column->addWidget(UiDivider::horizontal(std::nullopt));
    // The notice concerns several devices at once: with two or more it is shown, with one it is
    // left out.
    if (controller.miners().size() > 1) {
        auto *notice = new QWidget;
        // The style sheet below selects this name, which keeps its border and background from
        // spreading to the icon and text inside.
        notice->setObjectName(QStringLiteral("data-info"));
        auto *row = new QHBoxLayout(notice);
        auto *icon = new UiIcon(AppIcons::information, [](const UiSize &s) { return 4 * s.u2(); });
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *text = new UiText(tr("miners_list.dialogs.pool_change.data_info"));
        text->setStyleSelector([](const UiTextStyles &s) { return s.body().small; });
        row->addWidget(text, 1);
        const UiColorSet &info = controller.theme()->colorScheme().accent();
        // Without this attribute a plain QWidget may not paint the background its style sheet
        // gives it.
        notice->setAttribute(Qt::WA_StyledBackground);
        // HexArgb writes #AARRGGBB, so a translucent tint keeps its alpha; the default form of
        // name() would drop it.
        notice->setStyleSheet(
            QStringLiteral("#data-info { border: 1px solid %1; border-radius: 6px; background: %2; }")
                .arg(info.tint50.name(QColor::HexArgb), info.tint04.name(QColor::HexArgb)));
        column->addWidget(notice);
        // The gap belongs to the notice: for a single device the slots follow the divider
        // directly.
        column->addSpacing(int(2 * controller.theme()->size().u2()));
    }
    return area;
}

// The preset's name and description, lined up with the slots' URL and the rest.
QWidget *editPresetPresetView(EditPresetDialogController &controller)
{
    auto *area = new QWidget;
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // Both fields work on input controllers reached through the preset controller, so the typed
    // text is not kept in this view and the footer's save needs no access to the widgets.
    auto *name = new UiInput({.controller = &controller.presetController().nameInput(),
                              .label = tr("edit_preset_dialog.name_label"),
                              .placeholder = tr("edit_preset_dialog.name_placeholder")});
    // decoration() names this control as the dialog's default one, so the two strings must stay
    // the same.
    name->setObjectName(QStringLiteral("preset-name"));
    auto *description = new UiInput({.controller = &controller.presetController().descriptionInput(),
                                     .label = tr("edit_preset_dialog.description_label"),
                                     .placeholder = tr("edit_preset_dialog.description_placeholder")});
    description->setObjectName(QStringLiteral("preset-description"));
    // The stretch factors share the width 36 to 51. In a row 880 pixels wide, 10 go to the spacing
    // and the other 870 split into 360 for the name and 510 for the description, if the fields'
    // own size limits allow it.
    row->addWidget(name, 36, Qt::AlignTop);
    row->addWidget(description, 51, Qt::AlignTop);
    column->addLayout(row);
    column->addWidget(UiDivider::horizontal(std::nullopt));
    return area;
}

// Puts the head that suits the controller above one view per pool slot. The controller must be of
// one of the two kinds: whatever is not for devices is taken to be a preset's.
QWidget *content(PoolsChangeController &controller)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    auto *devices = qobject_cast<EditPoolsDialogController *>(&controller);
    auto *preset = qobject_cast<EditPresetDialogController *>(&controller);
    column->addWidget(devices ? editPoolPresetView(*devices) : editPresetPresetView(*preset));
    // Set just when an existing preset is edited; for devices and for a new preset the slot views
    // get no colour.
    std::optional<QColor> fixed;
    if (preset && preset->preset())
        fixed = controller.theme()->colorScheme().text().primary();
    // In the preset editor `devices` is null, and the slot views are given that null as it is.
    for (SinglePoolChangeController *slot : controller.poolControllers())
        column->addWidget(singlePoolChangeView(*slot, devices, fixed));
    // Takes up spare height, so the slots stay at the top instead of spreading out.
    column->addStretch(1);
    return lateScrollArea(inner);
}

// The save-preset button: the loaded preset takes the slots' values (the editor's update
// card), or there is none to update.
QCoro::Task<void> showPresetDialog(QPointer<EditPoolsDialogController> controller, QPointer<QWidget> context)
{
    // The button's handler has just tested the controller, and a QCoro coroutine runs at once up
    // to its first wait, so it needs no second test here.
    PresetController<PoolPreset> &presets = controller->presetController();
    // One of the two branches must run before the dialog opens, because show() is given no preset
    // below and works from the state of the controller.
    if (presets.selected())
        presets.updateModel(presets.selected()->copyWith({}, {}, controller->slotChanges()));
    else
        presets.clear();
    co_await edit_preset_dialog::show(context.data(), presets);
}

// Checks the input, asks before another preset of that name is replaced, closes the dialog, stores
// the preset and reports it once it is written. If the check fails or the question is not answered
// with yes, the dialog stays open with its input. The parameters are taken by value because the
// coroutine outlives the click that started it.
QCoro::Task<void> savePreset(QPointer<EditPresetDialogController> controller, Close close)
{
    // The button was enabled at the last changed signal, so the condition is tested again here,
    // after validate() has run.
    controller->validate();
    if (!controller->isSavingPresetAvailable())
        co_return;
    if (controller->presetController().nameTakenByAnother(controller->preset())) {
        auto asking = showConfirmationDialog({.message = tr("edit_preset_dialog.override_prompt_message"),
                                              .title = tr("edit_preset_dialog.override_prompt_title"),
                                              .icon = AppIcons::warning});
        // Anything but a clear yes stops the save. The controller is tested after the wait, as it
        // may have been disposed while the question was open.
        if (co_await std::move(asking) != true || !controller)
            co_return;
    }
    // The result is empty because a preset yields no task for the caller of show().
    close(std::nullopt);
    PresetController<PoolPreset> &presets = controller->presetController();
    // An edited preset is passed in with its changes; a new one goes through the overload that
    // takes no preset.
    const bool stored =
        controller->preset() ? presets.saveOrUpdate(controller->editedPreset()) : presets.saveOrUpdate();
    // Nothing was stored, so there is nothing to write or to announce.
    if (!stored)
        co_return;
    // What the notification calls saved is on disk before it shows.
    auto writing = PresetsService::writeNow();
    // The notification is given the translation key itself, not a text already passed through tr()
    // as the labels are.
    if (co_await std::move(writing))
        NotificationService::instance().add(
            std::make_shared<SuccessNotification>(QStringLiteral("edit_preset_dialog.saved")));
}

// Returns the button it was given, so that naming fits inside the call that adds it to a row.
UiButton *named(UiButton *button, const char *name)
{
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Puts the preset buttons at the left and cancel and save at the right. Save is the one button
// that closes the dialog with a task. The handlers copy `close`, since the reference ends with
// this call while they run later.
QWidget *devicesFooter(EditPoolsDialogController &controller, const Close &close)
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    const QPointer<EditPoolsDialogController> owner(&controller);
    const QPointer<QWidget> context(footer);
    auto *savePresetButton = named(appButton({.label = tr("edit_preset_dialog.save_title"),
                                              .icon = AppIcons::save,
                                              .type = ButtonTypeEnum::primary,
                                              .mode = ButtonModeEnum::plain,
                                              .onPressed =
                                                  [owner, context] {
                                                      // The returned task is dropped on purpose of the
                                                      // call's form: a QCoro coroutine has already started
                                                      // and runs to its end without it.
                                                      if (owner)
                                                          showPresetDialog(owner, context);
                                                  }}),
                                   "save-preset");
    row->addWidget(savePresetButton);
    row->addWidget(
        named(appButton({.label = tr("edit_preset_dialog.manage"),
                         .icon = AppIcons::presets,
                         .type = ButtonTypeEnum::success,
                         .mode = ButtonModeEnum::plain,
                         .onPressed = [context] { AppDialogs::current().showPresetsCenterDialog(context); }}),
              "manage-presets"));
    row->addStretch(1);
    row->addWidget(named(appButton({.label = tr("common.cancel"),
                                    .mode = ButtonModeEnum::plain,
                                    .onPressed = [close] { close(std::nullopt); }}),
                         "cancel"));
    auto *save = named(appButton({.label = tr("miners_list.dialogs.pool_change.save"),
                                  .icon = AppIcons::checkLine,
                                  .type = ButtonTypeEnum::primary,
                                  .onPressed =
                                      [owner, close] {
                                          // The same condition as in refresh, tested again at the
                                          // press, so a task is created just when there is a
                                          // change and no error. The test of `owner` must come
                                          // first, as the others go through it.
                                          if (owner && !owner->hasError() && owner->hasChanges())
                                              close(owner->createTask());
                                      }}),
                       "save");
    row->addWidget(save);
    // Plain pointers to the buttons are enough: both become children of the footer, and the
    // connection below ends with the footer.
    const auto refresh = [owner, save, savePresetButton] {
        if (!owner)
            return;
        save->setEnabled(!owner->hasError() && owner->hasChanges());
        // Saving as a preset has a condition of its own, apart from that of the save button, and
        // the tooltip gives the reason while the button is disabled.
        const bool presetAvailable = owner->isSavingPresetAvailable();
        savePresetButton->setEnabled(presetAvailable);
        savePresetButton->setToolTip(
            presetAvailable ? QString() : tr("miners_list.dialogs.pool_change.preset_unavailable_tooltip"));
    };
    // The signal comes with the next change, so the first state of the buttons has to be set by
    // hand.
    refresh();
    QObject::connect(&controller, &AppChangeNotifier::changed, footer, refresh);
    return footer;
}

// Unlike in the devices' footer, the save handler does not close the dialog itself. It leaves that
// to savePreset(), which may have to keep the dialog open.
QWidget *presetFooter(EditPresetDialogController &controller, const Close &close)
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(named(appButton({.label = tr("common.cancel"),
                                    .mode = ButtonModeEnum::plain,
                                    .onPressed = [close] { close(std::nullopt); }}),
                         "cancel"));
    const QPointer<EditPresetDialogController> owner(&controller);
    auto *save = named(appButton({.label = tr("edit_preset_dialog.save_title"),
                                  .icon = AppIcons::save,
                                  .type = ButtonTypeEnum::primary,
                                  .onPressed =
                                      [owner, close] {
                                          if (owner)
                                              savePreset(owner, close);
                                      }}),
                       "save");
    row->addWidget(save);
    const auto refresh = [owner, save] {
        if (owner)
            save->setEnabled(owner->isSavingPresetAvailable());
    };
    refresh();
    // With the footer as context the connection ends when the dialog's widgets go, although the
    // controller may live on with the caller.
    QObject::connect(&controller, &AppChangeNotifier::changed, footer, refresh);
    return footer;
}

// Both kinds share one size and differ in the title: devices get the action's name with a count of
// the selected ones, a preset gets its name or the title for a new one.
UiDialogOptions decoration(PoolsChangeController &controller, QWidget *context)
{
    const QSizeF size = task_dialog_parts::fittedSize(context, 178, 114);
    if (auto *devices = qobject_cast<EditPoolsDialogController *>(&controller)) {
        // Designated initialisers must follow the order in which the struct declares its members,
        // so an added option has to go in its declared place.
        return {.height = size.height(),
                .title = task_type::trAction(TaskTypeEnum::changePools),
                .titleAlign = Qt::AlignLeft,
                .titleIcon = task_type::icon(TaskTypeEnum::changePools),
                .titleSuffix = task_dialog_parts::selectedCount(int(devices->miners().size())),
                .width = size.width()};
    }
    // As in content(), what is not for devices is taken as the preset's controller. An empty
    // preset here means that a new one is being made.
    const auto &preset = qobject_cast<EditPresetDialogController *>(&controller)->preset();
    // The preset's name comes first, and it is what a new preset needs before it can be saved.
    return {.defaultControl = QStringLiteral("preset-name"),
            .height = size.height(),
            .title = preset ? i18n::trArgs(QStringLiteral("miners_list.dialogs.pool_change.edit_preset"),
                                           {preset->name})
                            : tr("miners_list.dialogs.pool_change.new_preset"),
            .titleIcon = AppIcons::edit,
            .width = size.width()};
}

} // namespace

// The reference is used before the first wait and not after it; the builders go through `owner`,
// which turns null if the controller is disposed. The caller must still keep the controller while
// the dialog is open, as its input lives there.
QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, PoolsChangeController &controller)
{
    // Settled before decoration() runs, because the dialog's size is fitted to this context.
    if (!context)
        context = app_dialog::defaultContext();
    const QPointer<PoolsChangeController> owner(&controller);
    auto dialog = showAppDialog<std::shared_ptr<Task>>(
        [owner](const Close &) -> QWidget * { return owner ? content(*owner) : nullptr; },
        decoration(controller, context),
        [owner](const Close &close) -> QWidget * {
            if (!owner)
                return nullptr;
            if (auto *devices = qobject_cast<EditPoolsDialogController *>(owner.data()))
                return devicesFooter(*devices, close);
            return presetFooter(*qobject_cast<EditPresetDialogController *>(owner.data()), close);
        },
        context);
    const std::optional<std::shared_ptr<Task>> task = co_await std::move(dialog);
    // Cancel, a saved preset and a dismissed dialog all leave the result empty, so the caller has
    // one null to test for.
    co_return task.value_or(nullptr);
}

} // namespace pool_change_dialog
