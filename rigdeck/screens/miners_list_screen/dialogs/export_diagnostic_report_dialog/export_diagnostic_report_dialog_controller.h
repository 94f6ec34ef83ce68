#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/tasks/base/miners_task.h"
#include "ui_components/input/ui_input_controller.h"

#include <QWidget> // the reason's focus node points at a widget
#include <memory>
#include <optional>

// The export of the chosen devices' diagnostic reports: the folder they go to (the last one
// used at first, none before any) and the reason sent as the reports' issue. In error while no
// folder is chosen. It notifies when the folder changes.
class ExportDiagnosticReportDialogController : public AppChangeNotifier {
    Q_OBJECT

public:
    // The issue of a report exported without a reason.
    static const QString defaultIssue;

    explicit ExportDiagnosticReportDialogController(MinersTask::Miners miners, QObject *parent = nullptr);

    UiInputController &reasonController() const { return *_reason; }
    const std::optional<QString> &directory() const { return _directory; }
    bool hasError() const { return !_directory || _directory->isEmpty(); }

    // With a path (a drop) that folder; without one, the folder picker's answer, also when it
    // was cancelled (which clears the choice).
    void pickDirectory(std::optional<QString> path = std::nullopt);
    // The task, or none without a folder.
    std::shared_ptr<MinersTask> createTask() const;
    // Keeps the folder for the next export.
    void saveDialogDefaults() const;

private:
    MinersTask::Miners _miners;
    UiInputController *_reason;
    std::optional<QString> _directory;
};
