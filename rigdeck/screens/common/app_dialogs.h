#pragma once

#include "theme/ui_status.h"
#include "util/streams/stream_subject.h"

#include <QStringList>
#include <memory>

class DeviceRow;
class NetworkGroupListController;
class QWidget;
struct VersionDescriptionDto;

// The task history as the app screen's frame needs it: the status that colours the header's
// operations button, the "viewed" mark set whenever the side drawer opens or closes, and its
// panel. The app screen makes one and keeps it while it lives.
class TaskHistoryLink {
public:
    virtual ~TaskHistoryLink() = default;
    virtual StreamSubject<UiStatus> &statusSubject() = 0;
    virtual void setViewed() = 0;
    virtual QWidget *createPanel() = 0;
};

// The dialogs and side panels that the frame opens: import, settings, presets, release notes,
// update, the maker's information, the task history and a device's details. One process-wide
// implementation serves them; tests install one of their own.
class AppDialogs {
public:
    virtual ~AppDialogs() = default;

    static AppDialogs &current();
    // Null restores the application's own.
    static void install(std::shared_ptr<AppDialogs> dialogs);

    // The groups screen's controller, registered while that screen exists; drops need it.
    static NetworkGroupListController *&networkGroupListController();

    virtual void showImportDialog(QWidget *context, const QStringList &files,
                                  NetworkGroupListController *controller);
    virtual void showSettingsDialog(QWidget *context, int tab);
    virtual void showPresetsCenterDialog(QWidget *context);
    virtual void showReleaseNotesDialog(QWidget *context);
    virtual void showUpdateDialog(QWidget *context, const VersionDescriptionDto &version);
    virtual void showQuantrelInfoDialog(QWidget *context);
    virtual std::unique_ptr<TaskHistoryLink> createTaskHistory();
    virtual QWidget *createDeviceInfoPanel(const std::shared_ptr<DeviceRow> &device);

    // Drawer widths: 80 u2 for the task history, 72 u2 for a device.
    static constexpr double taskHistoryWidthUnits = 80;
    static constexpr double deviceInfoWidthUnits = 72;
};
