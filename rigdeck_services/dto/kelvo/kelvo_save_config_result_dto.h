#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The reply of POST /settings: whether the device must reboot and whether mining must restart.
struct KelvoSaveConfigResultDto {
    bool rebootRequired = false;
    bool restartRequired = false;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("reboot_required", "rebootRequired",
                                             &KelvoSaveConfigResultDto::rebootRequired),
                          wire_record::field("restart_required", "restartRequired",
                                             &KelvoSaveConfigResultDto::restartRequired)};
    }
    KELVO_WIRE_RECORD(KelvoSaveConfigResultDto)
};
