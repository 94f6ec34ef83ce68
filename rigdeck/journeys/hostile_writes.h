#pragma once

#include "journey_app.h"

#include <QDir>

// The hostile operator's walks on where the window writes: a preference store that is a link or
// a pipe, a group export through the file dialog onto a pipe, a device node and a link, one onto
// a socket and into a full disk that fails telling why, and a device's diagnostic report into a
// folder with a link and a pipe at the report's name.
namespace hostile_writes {

void preferenceStoreLinkAndPipe(JourneyApp &app, const QDir &scratch);
void groupExportOntoPipeDeviceLink(JourneyApp &app, const QDir &scratch);
void groupExportRefusedWithReason(JourneyApp &app, const QDir &scratch);
void reportFolderWithLinkAndPipe(JourneyApp &app, const QDir &scratch);

} // namespace hostile_writes
