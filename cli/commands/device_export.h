#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class MinerFields;

// The export command's text of the selected devices.
namespace device_export {

// Receives the text piece by piece, in UTF-8 and in order.
using Sink = std::function<void(const QByteArray &piece)>;

// "pretty-json" (indented by four spaces), "json" (compact): an array of the devices' JSON
// objects with the device secrets redacted. "csv": a header of the field names, then a line
// per device, each field as csv_text writes it (quoted where it holds a quote or a line break);
// lines joined by a line feed, none after the last.
//
// The text streams out a window of devices at a time, never whole: a window's runs of devices
// are written side by side on the threads of Qt's global pool while this thread waits, so the
// records must not change meanwhile (nothing else runs on their thread). A sink that throws
// ends the export.
void write(const std::vector<const MinerFields *> &miners, const QString &format, const Sink &sink);

} // namespace device_export
