/*
 * Fills a settings column with the rows that tune the engine's work. The constructor only keeps
 * the two controllers; build lays out the rows and binds each input to an input controller taken
 * from them, so an edit reaches the controller and does not depend on the widget living on. The
 * miner detection row depends on the optional controller, while the warning and the three tuning
 * rows are made in either case.
 */
#include "screens/common/dialogs/settings_dialog/settings_advanced_view.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/settings/settings_sections.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/input/ui_input.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsAdvancedView::SettingsAdvancedView(SettingsAdvancedController &controller,
                                           SettingsMinersServiceController *minersService, QWidget *parent)
    : SettingsColumn(2, parent), _controller(controller), _minersService(minersService)
{ }

void SettingsAdvancedView::build(QVBoxLayout *column)
{
    // Null is a valid value, the constructor's default: the separator and both inputs are then
    // left out together and the column starts with the advanced title.
    if (_minersService) {
        column->addWidget(settings_sections::separator(
            i18n::tr(QStringLiteral("settings_dialog.timeouts.miner_detection"))));
        auto *row = new QHBoxLayout;
        row->addWidget(settings_sections::unitInput(_minersService->rediscoveryIterationsController(),
                                                    QStringLiteral("settings_dialog.timeouts.rescan_count"),
                                                    QStringLiteral("settings_dialog.timeouts.count")));
        row->addWidget(settings_sections::unitInput(_minersService->statisticsRefreshTimeController(),
                                                    QStringLiteral("settings_dialog.timeouts.stats_update"),
                                                    QStringLiteral("settings_dialog.timeouts.sec")));
        column->addLayout(row);
    }
    column->addWidget(
        settings_sections::separator(i18n::tr(QStringLiteral("settings_dialog.advanced.title"))));
    column->addWidget(settings_sections::notice(i18n::tr(QStringLiteral("settings_dialog.advanced.warning")),
                                                UiStatusBgType::danger, AppIcons::warning));
    struct Section {
        UiIconGlyph icon;
        const char *key;
        UiInputController &input;
    };
    // Section holds a reference, so the address taken from it below is that of the controller's
    // own input, not of something that ends with the loop.
    for (const Section &section : {Section{AppIcons::threads, "settings_dialog.advanced.threads",
                                           _controller.isolatesNumberController()},
                                   Section{AppIcons::severalTasks, "settings_dialog.advanced.task_iterations",
                                           _controller.parallelTaskCountController()},
                                   Section{AppIcons::clock, "settings_dialog.advanced.task_timeout",
                                           _controller.isolateTaskTimeoutController()}}) {
        // One key serves three times: as the input's object name, as the title's translation key
        // and, with "_desc" added, as the subtitle's. A new row therefore needs both texts in the
        // translations.
        const QString key = QString::fromLatin1(section.key);
        auto *input = new UiInput({.controller = &section.input});
        input->setObjectName(key);
        column->addWidget(new UiControlContainer({
            .icon = section.icon,
            .title = i18n::tr(key),
            .subtitle = i18n::tr(key + QStringLiteral("_desc")),
            .trailing = settings_sections::unitsWide(input, 20),
        }));
    }
}
