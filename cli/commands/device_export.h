#pragma once

#include <QString>
#include <vector>

class MinerFields;

// The export command's text of the selected devices.
namespace device_export {

// "pretty-json" (indented by four spaces), "json" (compact): an array of the devices' JSON
// objects with the device secrets redacted. "csv": a header of the field names, then a line
// per device; lines joined by a line feed, none after the last.
//
// Runs of devices are written side by side on the threads of Qt's global pool while this
// thread waits, so the records must not change meanwhile (nothing else runs on their thread).
QString write(const std::vector<const MinerFields *> &miners, const QString &format);

} // namespace device_export
