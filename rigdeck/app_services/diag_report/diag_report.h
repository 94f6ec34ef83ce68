#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Saving a session's log as a diagnostic report wherever the user chooses: the log of the
// running session ("current.log") or of the previous one ("last-session.log"). A saved report
// is announced by a notification; a cancelled dialog writes nothing and announces nothing, and
// an unreadable log or an unwritable target writes nothing and is announced as an error (the
// failure is logged).
QCoro::Task<void> saveCurrentSessionDiagReport();
QCoro::Task<void> saveLastSessionDiagReport();

// The report of the log file at `path`; the proposed name is "diag-report.log".
QCoro::Task<void> saveDiagnosticReport(QString path);
