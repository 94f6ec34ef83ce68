#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// A change of the login password: the password in force and the new one.
struct KelvoPasswordChangeDto {
    QString current;
    QString pw;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("current", "current", &KelvoPasswordChangeDto::current),
                          kelvo_wire::field("pw", "pw", &KelvoPasswordChangeDto::pw)};
    }
    KELVO_WIRE_RECORD(KelvoPasswordChangeDto)
};
