#pragma once

#include "models/tasks/base/void_result_miners_task.h"
#include "models/tasks/types/export_diagnostics_report_param.h"

// Saves each device's diagnostic report; the parameter is the ExportDiagnosticsReportParam.
class ExportDiagnosticReportTask : public VoidResultMinersTask {
public:
    ExportDiagnosticReportTask(Miners miners, ExportDiagnosticsReportParam param)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Export device diagnostic report"),
                               {.param = std::move(param)})
    { }
};
