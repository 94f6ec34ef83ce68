/*
 * Decides from counts of the chosen devices whether an installation can be offered, and if so
 * opens the dialog for it. Two early exits show a message and return a null task before a
 * controller exists. Otherwise the counts become title tags and an optional notice, and the
 * controller feeds the folder, name, version, model, threads and port controls. The coroutine then
 * waits for the dialog and passes its task on.
 */
#include "screens/miners_list_screen/dialogs/install_firmware_dialog/install_firmware_dialog.h"

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/localization/translator.h"
#include "models/tasks/implementations/install_firmware_task.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/miners_list_screen/dialogs/common/firmware_dialog_parts.h"
#include "screens/miners_list_screen/dialogs/common/firmware_file_name_example.h"
#include "screens/miners_list_screen/dialogs/install_firmware_dialog/install_firmware_dialog_controller.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace install_firmware_dialog {

namespace {

namespace parts = firmware_dialog_parts;

constexpr UiIconGlyph portIcon = lineIcon(0xEBAA);

// Said when some chosen devices will not take the installation.
QWidget *notSupportedNotice(const UiThemePtr &theme)
{
    const UiColorSet &red = theme->colorScheme().error();
    // Made without a parent, like the other widgets here; the layout it is added to takes it over.
    auto *notice = new QFrame;
    notice->setObjectName(QStringLiteral("not-supported-notice"));
    // The selector by object name keeps the background and border on the frame; a bare rule would
    // reach the icon and the label inside as well. The colours are blended with the background
    // beforehand, because name() gives "#rrggbb" and would drop any transparency.
    notice->setStyleSheet(QStringLiteral("#not-supported-notice { background: %1; border: 1px solid %2; "
                                         "border-radius: %3px; }")
                              .arg(alphaBlend(red.main, 0.105, theme->colorScheme().bg().color()).name(),
                                   alphaBlend(red.main, 0.3, theme->colorScheme().bg().color()).name())
                              .arg(3 * theme->size().u1()));
    auto *row = new QHBoxLayout(notice);
    // The size is a function of the theme's sizes, not a fixed number. The top alignment below
    // keeps the icon beside the first line when the text wraps.
    auto *icon = new UiIcon(AppIcons::warning, [](const UiSize &size) { return 4 * size.u2(); });
    icon->setColor(red.main);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QLabel(parts::tooNewStockFirmwareMessage());
    text->setWordWrap(true);
    // The label clears its own background and border, so the tinted frame shows through behind the
    // text.
    text->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(red.main.name()));
    row->addWidget(text, 1);
    return notice;
}

// Stacks the controls from top to bottom. The layout's own spacing is zero and the gaps are added
// one by one, so a control left out takes its gap with it. The controller is held by reference and
// must outlive the widgets.
QWidget *view(InstallFirmwareDialogController &controller, bool someNotSupported, const UiThemePtr &theme)
{
    const double u2 = theme->size().u2();
    FirmwareArchiveChoice &choice = controller.choice();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The notice and the gap under it come together; without it the folder control starts at the
    // top edge.
    if (someNotSupported) {
        column->addWidget(notSupportedNotice(theme));
        column->addSpacing(int(2 * u2));
    }
    // This control, the name and version row and the model field work on the same choice object,
    // so a new folder can affect what the others offer.
    column->addWidget(parts::directoryControl(choice, task_type::icon(TaskTypeEnum::installFirmware), theme));
    column->addSpacing(int(2 * u2));
    column->addWidget(parts::numberControl(
        AppIcons::threads, QStringLiteral("miners_list.dialogs.install_firmware.number_of_threads"),
        QStringLiteral("miners_list.dialogs.install_firmware.number_of_threads_desc"), controller.threads(),
        theme));
    column->addWidget(
        UiDivider::titled(i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.install_options"))));
    column->addWidget(parts::nameVersionRow(choice, theme));
    column->addSpacing(int(u2));
    // False picks the install ending, the one an archive must have to be recognised in install
    // mode.
    column->addWidget(new FirmwareFileNameExample(false));
    column->addSpacing(int(2 * u2));
    column->addWidget(parts::numberControl(
        portIcon, QStringLiteral("miners_list.dialogs.install_firmware.ssh_port"),
        QStringLiteral("miners_list.dialogs.install_firmware.ssh_port_desc"), controller.port(), theme));
    column->addSpacing(int(2 * u2));
    column->addWidget(parts::modelField(choice));
    // Takes up the spare height, so the controls stay together at the top when the dialog is
    // taller than they are.
    column->addStretch(1);
    return content;
}

} // namespace

QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, MinersTask::Miners miners)
{
    if (!context)
        context = app_dialog::defaultContext();
    // Counted before the devices are moved into the controller below; afterwards the list must not
    // be read.
    const auto selection = InstallFirmwareDialogController::countSelection(miners);
    // Tested first, so a selection without stock devices gets the general message even if the next
    // test would hold as well.
    if (selection.stock == 0) {
        parts::showRejectInfo(QStringLiteral("miners_list.dialogs.install_firmware.reject_title"),
                              i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.reject_message")),
                              context);
        co_return std::shared_ptr<Task>();
    }
    // Compared with all chosen devices, not with the stock ones. With 5 chosen and 5 not supported
    // nothing is offered; with 2 of 5 the dialog opens with the notice and a tag.
    if (selection.notSupported == int(miners.size())) {
        parts::showRejectInfo(QStringLiteral("miners_list.dialogs.install_firmware.reject_title"),
                              parts::tooNewStockFirmwareMessage(), context);
        co_return std::shared_ptr<Task>();
    }
    // The list is given away here, so later code relies on the counts alone.
    const auto controller = std::make_shared<InstallFirmwareDialogController>(std::move(miners));
    const UiThemePtr theme = UiTheme::of(context);
    std::vector<std::pair<QString, TagTypeEnum>> tags;
    // Added before the stock tag to stand first in the title, and left out when the count is zero.
    if (selection.notSupported > 0)
        tags.emplace_back(i18n::plural(QStringLiteral("miners_list.dialogs.install_firmware.not_supported"),
                                       selection.notSupported),
                          TagTypeEnum::danger);
    // Needs no check for zero, as a stock count of 0 has already returned above.
    tags.emplace_back(
        i18n::plural(QStringLiteral("miners_list.dialogs.install_firmware.stock_selected"), selection.stock),
        TagTypeEnum::primary);
    // Made before it is awaited: GCC 12 destroys temporaries of a co_await expression twice.
    auto dialog = parts::open(context, TaskTypeEnum::installFirmware, parts::titleTags(tags), controller,
                              [controller, theme, someNotSupported = selection.notSupported > 0] {
                                  return view(*controller, someNotSupported, theme);
                              });
    // The result is the task pointer itself, with no optional to unwrap.
    std::shared_ptr<Task> task = co_await std::move(dialog);
    co_return task;
}

} // namespace install_firmware_dialog
