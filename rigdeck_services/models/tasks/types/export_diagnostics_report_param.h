#pragma once

#include <QString>

// Where a device's diagnostic report is written, and the issue text sent along with the
// request.
struct ExportDiagnosticsReportParam {
    QString directory;
    QString issue;
};
