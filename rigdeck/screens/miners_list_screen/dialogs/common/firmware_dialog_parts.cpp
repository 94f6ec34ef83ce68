/*
 * Builds the widgets and options that firmware dialogs are put together from. Most controls act on
 * a FirmwareArchiveChoice: buttons, drops and menu items call its methods, and its signals bring
 * the new path, suggestions and button state back to the widgets. The callbacks hold the choice by
 * reference, so it has to outlive the widgets built on it. The footer closes the path by
 * validating the inputs before it lets anything be saved.
 */
#include "screens/miners_list_screen/dialogs/common/firmware_dialog_parts.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/value_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner_field_enum.h"
#include "models/tasks/types/install_firmware_task_param.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/task_dialog_parts.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_drop_target.h"
#include "screens/common/widgets/fitted_scroll_area.h"
#include "screens/miners_list_screen/dialogs/common/decorated_input_wrapper.h"
#include "screens/miners_list_screen/dialogs/common/firmware_archive_choice.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/control_container/ui_control_container_content.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/input/ui_input_controller.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/tag/ui_tag.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace firmware_dialog_parts {

namespace {

constexpr UiIconGlyph automaticIcon = lineIcon(0xE948);
constexpr UiIconGlyph modelIcon = lineIcon(0xEB6B);

} // namespace

QString shownPath(const std::optional<QString> &path, const QString &noneKey)
{
    if (!path || path->isEmpty())
        return i18n::tr(noneKey);
    QString shown = *path;
    // Each backslash gets a soft hyphen on both sides, where a line may break; paths with forward
    // slashes stay unchanged. The result is for display only, as the added characters make it a
    // different path.
    shown.replace(QLatin1Char('\\'), QStringLiteral("\u00AD\\\u00AD"));
    return shown;
}

UiDialogOptions dialogOptions(QWidget *context, QString title, UiIconGlyph icon, QWidget *titleSuffix)
{
    const double u2 = UiTheme::of(context)->size().u2();
    const double windowHeight = context->window()->height();
    UiDialogOptions options{.title = std::move(title),
                            .titleIcon = icon,
                            .titleSuffix = titleSuffix,
                            .width = app_dialog::getDialogSide(u2, context->window()->width(), 104 * u2)};
    // The height is set only for a low window and otherwise left at the option's default. If u2
    // were 8, the bound would be 848: a window 800 high gets a height, one 900 high does not.
    if (windowHeight < 106 * u2)
        options.height = app_dialog::getDialogSide(u2, windowHeight, 106 * u2);
    return options;
}

std::function<QWidget *()> scrollingColumn(QWidget *context, std::function<QWidget *()> view)
{
    const double u2 = UiTheme::of(context)->size().u2();
    // 8 u2 of margin above and below the dialog, 30 u2 for its title, padding and buttons.
    const int limit = qRound(std::max(context->window()->height() - 46 * u2, 10 * u2));
    // The limit is worked out once, when scrollingColumn is called, so resizing the window later
    // does not change it; the view is built only when the returned function runs. If u2 were 8, a
    // window 900 high would leave 900 - 368 = 532, and one 400 high would get the floor of 80
    // instead of 32.
    return [view = std::move(view), limit] {
        auto *column = new FittedScrollArea(view(), limit, FittedScrollArea::Fit::atLeastPreferred);
        column->setObjectName(QStringLiteral("dialog-column"));
        return static_cast<QWidget *>(column);
    };
}

QWidget *titleTags(const std::vector<std::pair<QString, TagTypeEnum>> &tags)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[text, type] : tags) {
        auto *tag = new UiTag(text);
        tag->setType(type);
        tag->setSize(TagSizeEnum::small);
        layout->addWidget(tag);
    }
    return row;
}

void showRejectInfo(const QString &titleKey, const QString &message, QWidget *context)
{
    // The texts are taken by value into the coroutine's frame, since the caller's references may
    // end while the dialog is still open. The lambda captures nothing for the same reason. The
    // returned task is dropped: a QCoro task starts at once and runs on without its handle.
    [](QString message, QString title, QWidget *context) -> QCoro::Task<void> {
        co_await showInfoDialog(std::move(message), std::move(title), context);
    }(message, i18n::tr(titleKey), context);
}

QString tooNewStockFirmwareMessage()
{
    // The date comes from the task parameter's own limit, so the message follows when that limit
    // is changed.
    return i18n::trArgs(
        QStringLiteral("miners_list.dialogs.install_firmware.reject_firmware_message"),
        {value_texts::toLocalizedString(InstallFirmwareTaskParam::minStockVersion(), AppDateFormat::date)});
}

QWidget *modelMenu(std::function<void(std::optional<InstallFwForceModelEnum>)> onModelChanged,
                   const PopoverMenuContentBuilderParams &params, const UiThemePtr &theme, QWidget *window)
{
    auto *items = new QWidget;
    auto *column = new QVBoxLayout(items);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto add = [&](const QString &text, UiIconGlyph icon,
                         std::optional<InstallFwForceModelEnum> model) {
        auto *item = new UiMenuListItem(text);
        item->setIcon(icon);
        // The close function is copied, because params is a reference that need not last until the
        // tap. The model is handed over before closing, so that nothing captured here is needed
        // once the popover goes.
        item->setOnTap([onModelChanged, model, close = params.close] {
            onModelChanged(model);
            close();
        });
        column->addWidget(item);
    };
    // No model stands for automatic detection, and setOverrideModel clears the forced model when
    // it gets none.
    add(i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.detect_automatically")), automaticIcon,
        std::nullopt);
    // The items follow the table, so a model added to installFwForceModels appears here without
    // further change.
    for (const InstallFwForceModelInfo &model : installFwForceModels)
        add(QString::fromLatin1(model.title), modelIcon, model.model);
    auto *menu = new UiDefaultMenuWrapper(theme, items);
    menu->setObjectName(QStringLiteral("force-model-menu"));
    const double u2 = theme->size().u2();
    menu->setFixedWidth(params.buttonSize.width());
    // If u2 were 8, the cap would be 960: a window 1000 high allows 500, one 2400 high allows 960
    // and not 1200. Without a window only the cap counts.
    menu->setMaximumHeight(int(std::min(window ? window->height() / 2.0 : 120 * u2, 120 * u2)));
    return menu;
}

QWidget *pathControl(const AppChangeNotifier &notifier, PathControl control, const UiThemePtr &theme)
{
    auto *select = appButton({.label = i18n::tr(QStringLiteral("common.select")),
                              .icon = control.selectIcon,
                              .mode = ButtonModeEnum::plain,
                              .size = ButtonSizeEnum::small,
                              .onPressed = control.select});
    select->setObjectName(control.name + QStringLiteral("-select"));
    auto *panel = new UiControlContainer({.icon = control.icon,
                                          .title = control.title,
                                          .subtitle = control.description(),
                                          .trailing = select,
                                          .theme = theme});
    // The name belongs to the panel and not to the drop target returned around it, so a lookup by
    // name finds the inner widget.
    panel->setObjectName(control.name);
    // The description is a function because it is asked again on each change; the first subtitle
    // above came from the same function. With the panel as context, the connection ends when the
    // panel is destroyed.
    QObject::connect(
        &notifier, &AppChangeNotifier::changed, panel,
        [panel, description = control.description] { panel->header()->setSubtitle(description()); });
    return new AppDropTarget(panel, control.dropHint, control.onFiles, control.onDirectories);
}

QWidget *directoryControl(FirmwareArchiveChoice &choice, UiIconGlyph icon, const UiThemePtr &theme)
{
    return pathControl(
        choice,
        {.name = QStringLiteral("firmware-directory"),
         .icon = icon,
         .title = i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.firmwares_directory")),
         .description =
             [&choice] {
                 // Read from the choice at each call, so the text follows a folder picked, dropped
                 // or cleared.
                 return shownPath(
                     choice.directory(),
                     QStringLiteral("miners_list.dialogs.install_firmware.directory_not_selected"));
             },
         .selectIcon = AppIcons::folder,
         .select = [&choice] { choice.pickDirectoryPath(); },
         .dropHint = i18n::tr(QStringLiteral("common.drop_directory")),
         .onFiles =
             [&choice](const QStringList &files) {
                 // Only the first dropped file counts, and it stands for its folder:
                 // "/data/fw/a.tar" chooses "/data/fw". The list must not be empty.
                 choice.pickDirectoryPath(QFileInfo(files.first()).absolutePath());
             },
         .onDirectories =
             [&choice](const QStringList &folders) { choice.pickDirectoryPath(folders.first()); }},
        theme);
}

QWidget *numberControl(UiIconGlyph icon, const QString &titleKey, const QString &descriptionKey,
                       UiInputController &input, const UiThemePtr &theme)
{
    // The field works on the caller's controller directly, so a typed number needs no copying
    // back.
    auto *field =
        new UiInput({.controller = &input, .textStyle = theme->textStyles().bold14(), .theme = theme});
    field->setFixedWidth(int(17 * theme->size().u2()));
    return new UiControlContainer({.icon = icon,
                                   .title = i18n::tr(titleKey),
                                   .subtitle = i18n::tr(descriptionKey),
                                   .trailing = field,
                                   .theme = theme});
}

QWidget *nameVersionRow(FirmwareArchiveChoice &choice, const UiThemePtr &theme)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The suggestions read the explorer of the moment: a folder chosen later, or its listing
    // arriving, feeds the same inputs anew.
    auto *name = new DecoratedInputWrapper(
        &choice.name(), trMinerField(MinerFieldEnum::firmwareBuildName),
        [](const UiTheme &theme) -> const UiColorSet & { return theme.colorScheme().success(); },
        [&choice](const QString &text) { return choice.getFirmwareNameSuggestions(text); });
    name->setObjectName(QStringLiteral("firmware-name"));
    auto *version = new DecoratedInputWrapper(
        &choice.version(), trMinerField(MinerFieldEnum::firmware),
        [](const UiTheme &theme) -> const UiColorSet & { return theme.colorScheme().accent(); },
        [&choice](const QString &text) { return choice.getFirmwareVersionSuggestions(text); });
    version->setObjectName(QStringLiteral("firmware-version"));
    // A new explorer comes without a change of the text, so the options have to be asked for
    // again. Choosing a folder causes this twice: for the empty explorer at once and for the
    // listed files later.
    for (DecoratedInputWrapper *input : {name, version})
        QObject::connect(&choice, &FirmwareArchiveChoice::explorerChanged, input->autocomplete(),
                         &UiAutocompleteInput::refreshOptions);
    // Stretches of 2 and 1 share the width. Aligning at the top keeps the two frames level when
    // only one input shows a message below it.
    layout->addWidget(name, 2, Qt::AlignTop);
    layout->addSpacing(int(2 * theme->size().u2()));
    layout->addWidget(version, 1, Qt::AlignTop);
    return row;
}

QWidget *modelField(FirmwareArchiveChoice &choice)
{
    // The menu builder is handed over before the field exists, so it shares a slot that is filled
    // in after construction. The slot holds a QPointer: it does not keep the field alive, and it
    // turns null when the field is destroyed, in which case no menu is built.
    const auto self = std::make_shared<QPointer<UiInput>>();
    auto *field = new UiInput(
        {.controller = &choice.modelDisplay(),
         .readOnly = true,
         .label = i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.model")),
         .menuBuilder = [&choice, self](const PopoverMenuContentBuilderParams &params) -> QWidget * {
             if (!*self)
                 return nullptr;
             // Theme and window are looked up when the menu opens, so it follows a theme changed
             // since the field was built.
             return modelMenu([&choice](auto model) { choice.setOverrideModel(model); }, params,
                              UiThemedWidget::themeAt(*self), (*self)->window());
         }});
    *self = field;
    field->setObjectName(QStringLiteral("force-model"));
    return field;
}

QWidget *footer(const AppChangeNotifier &controller, const QString &label, std::function<bool()> hasError,
                std::function<void()> validate, std::function<void()> cancel, std::function<void()> save)
{
    // The button's state is tied to the controller's notifications, so a change that hasError
    // depends on must be announced through changed to enable or disable it.
    return task_dialog_parts::footer(std::move(cancel),
                                     {.label = label,
                                      .onPressed =
                                          [hasError, validate, save] {
                                              // Validation comes first because the button may be
                                              // enabled while inputs have not been checked yet;
                                              // the messages it sets are what hasError then sees,
                                              // and with one of them nothing is saved.
                                              validate();
                                              if (!hasError())
                                                  save();
                                          }},
                                     &controller, [hasError] { return !hasError(); });
}

} // namespace firmware_dialog_parts
