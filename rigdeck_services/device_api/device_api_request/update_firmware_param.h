#pragma once

#include <QString>

// The payload of a firmware upload: the path of the firmware file, which the repository has
// checked to exist.
struct UpdateFirmwareParam {
    QString file;

    QString toString() const { return file; }
};
