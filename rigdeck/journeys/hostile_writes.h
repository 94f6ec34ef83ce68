#pragma once

#include "journey_app.h"

#include <QDir>

// The hostile operator's walks on where the window writes: a preference store that is a link or
// a pipe, and a group export through the file dialog onto a pipe, a device node and a link.
namespace hostile_writes {

void preferenceStoreLinkAndPipe(JourneyApp &app, const QDir &scratch);
void groupExportOntoPipeDeviceLink(JourneyApp &app, const QDir &scratch);

} // namespace hostile_writes
