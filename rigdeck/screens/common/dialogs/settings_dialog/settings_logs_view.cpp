/*
 * Builds the logs tab as a column of rows over SettingsLogsController: the logs directory, two
 * level choices, the memory limit and two report buttons. The directory button, menu choices and
 * dropped paths call the controller, and the directory path comes back through a subscription. The
 * level and limit inputs work on input controllers it hands out, while the report buttons call
 * free functions and bypass it.
 */
#include "screens/common/dialogs/settings_dialog/settings_logs_view.h"

#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/diag_report/diag_report.h"
#include "screens/common/app_icons.h"
#include "screens/common/settings/settings_sections.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_drop_target.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/control_container/ui_control_container_content.h"
#include "ui_components/input/ui_input.h"
#include "util/enum_names.h"

#include <QVBoxLayout>

namespace {

UiButton *smallButton(const QString &label, std::function<void()> action)
{
    return appButton({.label = label,
                      .mode = ButtonModeEnum::plain,
                      .size = ButtonSizeEnum::small,
                      .onPressed = std::move(action)});
}

// A read-only input of a level that opens the level menu.
QWidget *levelInput(UiInputController &input, const QString &name, std::function<void(LogLevel)> onSelected)
{
    // The input is given a pointer to `input`, so that controller has to outlive it. The callback
    // is captured by value because the menu can be built after this function has returned.
    auto *choice = new UiInput({.controller = &input,
                                .readOnly = true,
                                .menuBuilder = [onSelected](const PopoverMenuContentBuilderParams &params) {
                                    return showLogLevelMenu(onSelected, params);
                                }});
    choice->setObjectName(name);
    return settings_sections::unitsWide(choice, 26);
}

} // namespace

QWidget *showLogLevelMenu(std::function<void(LogLevel)> onSelected,
                          const PopoverMenuContentBuilderParams &params)
{
    std::vector<settings_sections::MenuEntry> entries;
    // Each entry holds its own copy of the callback and of its level, so a choice still works once
    // this loop is over. The menu follows the order of `levels`.
    for (const LogLevel level : SettingsLogsController::levels)
        entries.push_back({.text = trLogLevel(level),
                           .name = QString::fromLatin1(enumName(level)),
                           .choose = [onSelected, level] { onSelected(level); }});
    return settings_sections::menu(entries, params);
}

// The controller is kept by reference and must outlive the view. The rows are made in build(), not
// here.
SettingsLogsView::SettingsLogsView(SettingsLogsController &controller, QWidget *parent)
    : SettingsColumn(2, parent), _controller(controller)
{ }

void SettingsLogsView::build(QVBoxLayout *column)
{
    // The lambdas below capture this reference, which binds them to the controller itself, so they
    // stay valid after build() returns for as long as the controller lives.
    SettingsLogsController &controller = _controller;

    auto *change = smallButton(i18n::tr(QStringLiteral("settings_dialog.logs.change_directory")),
                               [&controller] { controller.pickLogsDirectory(); });
    change->setObjectName(QStringLiteral("change-directory"));
    auto *folder = new UiControlContainer({
        .icon = AppIcons::folder,
        .title = i18n::tr(QStringLiteral("settings_dialog.logs.logs_directory")),
        .subtitle = controller.logsDirectorySubject().value(),
        .trailing = change,
    });
    folder->setObjectName(QStringLiteral("logs-directory"));
    // The subtitle above is the path of this moment; later changes arrive here. The callback holds
    // a bare `folder` pointer, so the subscription is a member: members are destroyed before the
    // QWidget base deletes its children.
    _directory = controller.logsDirectorySubject().listen(
        [folder](const QString &path) { folder->header()->setSubtitle(path); });
    // takeDropped gets files first and directories second, and each callback leaves the other list
    // empty: one dropped folder arrives as ({}, {folder}).
    column->addWidget(new AppDropTarget(
        folder, i18n::tr(QStringLiteral("common.drop_directory")),
        [&controller](const QStringList &files) { controller.takeDropped(files, {}); },
        [&controller](const QStringList &directories) { controller.takeDropped({}, directories); }));

    column->addWidget(new UiControlContainer({
        .icon = AppIcons::logLevels,
        .title = i18n::tr(QStringLiteral("settings_dialog.logs.file_level")),
        .trailing = levelInput(controller.fileLevelInputController(), QStringLiteral("file-level"),
                               [&controller](LogLevel level) { controller.setFileLoggingLevel(level); }),
    }));
    column->addWidget(new UiControlContainer({
        .icon = AppIcons::logLevels,
        .title = i18n::tr(QStringLiteral("settings_dialog.logs.memory_level")),
        .trailing = levelInput(controller.memoryLevelInputController(), QStringLiteral("memory-level"),
                               [&controller](LogLevel level) { controller.setMemoryLoggingLevel(level); }),
    }));
    auto *limit = new UiInput({.controller = &controller.memoryLimitController()});
    limit->setObjectName(QStringLiteral("memory-limit"));
    column->addWidget(new UiControlContainer({
        .icon = AppIcons::memory,
        .title = i18n::tr(QStringLiteral("settings_dialog.logs.memory_limit")),
        .trailing = settings_sections::unitsWide(limit, 26),
    }));

    column->addWidget(
        settings_sections::separator(i18n::tr(QStringLiteral("settings_dialog.logs.diag_report"))));
    struct Report {
        const char *title;
        const char *name;
        QCoro::Task<void> (*save)();
    };
    for (const Report &report :
         {Report{"settings_dialog.logs.current_session", "save-current-session",
                 &saveCurrentSessionDiagReport},
          Report{"settings_dialog.logs.last_session", "save-last-session", &saveLastSessionDiagReport}}) {
        // The button starts with an empty action because smallButton takes a plain void callback;
        // the coroutine function is attached on the next line.
        auto *save = smallButton(i18n::tr(QStringLiteral("common.save")), {});
        save->setOnPressedAsync(report.save);
        save->setObjectName(QString::fromLatin1(report.name));
        column->addWidget(new UiControlContainer({
            .icon = AppIcons::diagnosticReport,
            .title = i18n::tr(QString::fromLatin1(report.title)),
            .trailing = save,
        }));
    }
    // Takes the leftover height, so the rows stay together at the top.
    column->addStretch(1);
}
