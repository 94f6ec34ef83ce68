#include "screens/miners_list_screen/dialogs/update_firmware_dialog/update_firmware_dialog.h"

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner.h"
#include "models/tasks/base/multi_task.h"
#include "repository/device_families.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_drop_target.h"
#include "screens/miners_list_screen/dialogs/common/firmware_dialog_parts.h"
#include "screens/miners_list_screen/dialogs/common/firmware_file_name_example.h"
#include "screens/miners_list_screen/dialogs/update_firmware_dialog/update_firmware_dialog_controller.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/control_container/ui_control_container_content.h"
#include "ui_components/divider/ui_divider.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace update_firmware_dialog {

namespace {

namespace parts = firmware_dialog_parts;

constexpr UiIconGlyph stockFileIcon = lineIcon(0xE9EC);
constexpr UiIconGlyph selectFileIcon = lineIcon(0xE9E7);

// The stock file, with the reason under it when an offered file was refused. A dropped folder
// is no file and is ignored.
QWidget *stockFileControl(UpdateFirmwareDialogController &controller, const UiThemePtr &theme)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(parts::pathControl(
        controller,
        {.name = QStringLiteral("stock-file"),
         .icon = stockFileIcon,
         .title = i18n::tr(QStringLiteral("miners_list.dialogs.update_firmware.select_file_for_update")),
         .description =
             [&controller] {
                 return parts::shownPath(
                     controller.stockFile(),
                     QStringLiteral("miners_list.dialogs.update_firmware.select_file_for_update_empty"));
             },
         .selectIcon = selectFileIcon,
         .select = [&controller] { controller.pickFilePath(); },
         .dropHint = i18n::tr(QStringLiteral("common.drop_file")),
         .onFiles = [&controller](const QStringList &files) { controller.pickFilePath(files.first()); }},
        theme));
    auto *error = new QLabel;
    error->setObjectName(QStringLiteral("stock-file-error"));
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(theme->colorScheme().error().main.name()));
    column->addWidget(error);
    const auto show = [error, &controller] {
        error->setText(controller.stockFileError().value_or(QString()));
        error->setVisible(controller.stockFileError().has_value());
    };
    show();
    QObject::connect(&controller, &AppChangeNotifier::changed, box, show);
    return box;
}

QWidget *view(UpdateFirmwareDialogController &controller, const UiThemePtr &theme)
{
    const double u2 = theme->size().u2();
    FirmwareArchiveChoice &choice = controller.choice();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (controller.hasNamedArchiveDevices()) {
        column->addWidget(parts::directoryControl(choice, selectFileIcon, theme));
        column->addSpacing(int(2 * u2));
    }
    if (controller.hasStockDevices()) {
        column->addWidget(stockFileControl(controller, theme));
        column->addSpacing(int(2 * u2));
    }
    column->addWidget(parts::numberControl(
        AppIcons::threads, QStringLiteral("miners_list.dialogs.update_firmware.number_of_threads"),
        QStringLiteral("miners_list.dialogs.update_firmware.number_of_threads_desc"), controller.threads(),
        theme));
    if (controller.hasNamedArchiveDevices()) {
        column->addWidget(UiDivider::titled(
            i18n::tr(QStringLiteral("miners_list.dialogs.update_firmware.update_options"))));
        column->addWidget(parts::nameVersionRow(choice, theme));
        column->addSpacing(int(u2));
        column->addWidget(new FirmwareFileNameExample(true));
        column->addSpacing(int(2 * u2));
        column->addWidget(parts::modelField(choice));
    }
    column->addStretch(1);
    return content;
}

} // namespace

QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                                        MinersTask::Miners miners)
{
    if (!context)
        context = app_dialog::defaultContext();
    const auto served = std::count_if(miners.begin(), miners.end(), [](const auto &miner) {
        return UpdateFirmwareDialogController::isServed(*miner);
    });
    if (served == 0) {
        parts::showRejectInfo(QStringLiteral("miners_list.dialogs.update_firmware.reject_title"),
                              i18n::tr(QStringLiteral("miners_list.dialogs.update_firmware.reject_message")),
                              context);
        co_return std::shared_ptr<Task>();
    }
    const int stock = int(std::count_if(miners.begin(), miners.end(), [](const auto &miner) {
        return deviceFamily(miner->type()).updateArchive == FirmwareUpdateArchive::stock;
    }));
    QString count =
        i18n::plural(QStringLiteral("miners_list.action_control.selected"), double(miners.size()));
    if (stock > 0)
        count = i18n::plural(QStringLiteral("miners_list.dialogs.install_firmware.stock_selected"), stock) +
                QStringLiteral(" /") + QLatin1Char(' ') + count;
    const auto controller =
        std::make_shared<UpdateFirmwareDialogController>(std::move(group), std::move(miners));
    const UiThemePtr theme = UiTheme::of(context);
    // Made before it is awaited: GCC 12 destroys temporaries of a co_await expression twice.
    auto dialog =
        parts::open(context, TaskTypeEnum::updateFirmware, parts::titleTags({{count, TagTypeEnum::primary}}),
                    controller, [controller, theme] { return view(*controller, theme); });
    std::shared_ptr<Task> task = co_await std::move(dialog);
    co_return task;
}

} // namespace update_firmware_dialog
