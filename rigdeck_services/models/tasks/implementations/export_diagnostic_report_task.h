#pragma once

#include "models/settings/current_settings.h"
#include "models/tasks/base/void_result_miners_task.h"
#include "models/tasks/types/export_diagnostics_report_param.h"

#include <algorithm>

// Saves each device's diagnostic report; the parameter is the ExportDiagnosticsReportParam.
class ExportDiagnosticReportTask : public VoidResultMinersTask {
public:
    // Each report goes to its file as it arrives, holding a bounded piece of it at a time; this
    // many at most at once (fewer when the settings' parallel limit is lower) keep the whole
    // task within a few MiB of memory however many devices it has. More would not fetch the
    // reports sooner: they share the same network.
    static constexpr int maxReportsAtOnce = 32;

    ExportDiagnosticReportTask(Miners miners, ExportDiagnosticsReportParam param)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Export device diagnostic report"),
                               {.parallelExecutionsLimit = parallelLimit(), .param = std::move(param)})
    { }

private:
    static int parallelLimit()
    {
        const AppSettings *settings = current_settings::get();
        const int configured = settings ? settings->isolates.parallelTaskCount : maxReportsAtOnce;
        return std::clamp(configured, 1, maxReportsAtOnce);
    }
};
