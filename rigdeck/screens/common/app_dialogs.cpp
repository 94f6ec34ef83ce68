#include "screens/common/app_dialogs.h"

#include "infrastructure/localization/translator.h"
#include "navigation/route_placeholder.h"

namespace {

std::shared_ptr<AppDialogs> &installed()
{
    static std::shared_ptr<AppDialogs> dialogs;
    return dialogs;
}

class PlaceholderTaskHistory : public TaskHistoryLink {
public:
    StreamSubject<UiStatus> &statusSubject() override { return _status; }
    void setViewed() override { }
    QWidget *createPanel() override
    {
        return new RoutePlaceholder(QStringLiteral("app_screen.placeholder.task_history"));
    }

private:
    // What the task history publishes for an empty history.
    StreamSubject<UiStatus> _status{UiStatus::standard};
};

} // namespace

AppDialogs &AppDialogs::current()
{
    if (!installed())
        installed() = std::make_shared<AppDialogs>();
    return *installed();
}

void AppDialogs::install(std::shared_ptr<AppDialogs> dialogs)
{
    installed() = std::move(dialogs);
}

NetworkGroupListController *&AppDialogs::networkGroupListController()
{
    static NetworkGroupListController *controller = nullptr;
    return controller;
}

void AppDialogs::showImportDialog(QWidget *, const QStringList &, NetworkGroupListController *) { }
void AppDialogs::showSettingsDialog(QWidget *, int) { }
void AppDialogs::showPresetsCenterDialog(QWidget *) { }
void AppDialogs::showReleaseNotesDialog(QWidget *) { }
void AppDialogs::showUpdateDialog(QWidget *, const VersionDescriptionDto &) { }
void AppDialogs::showQuantrelInfoDialog(QWidget *) { }

std::unique_ptr<TaskHistoryLink> AppDialogs::createTaskHistory()
{
    return std::make_unique<PlaceholderTaskHistory>();
}

QWidget *AppDialogs::createDeviceInfoPanel(const std::shared_ptr<MinerController> &)
{
    return new RoutePlaceholder(QStringLiteral("app_screen.placeholder.device"));
}
