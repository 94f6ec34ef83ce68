#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// A change of the login password: the password in force and the new one.
struct KelvoPasswordChangeDto {
    QString current;
    QString pw;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("current", &KelvoPasswordChangeDto::current),
                          wire_record::field("pw", &KelvoPasswordChangeDto::pw)};
    }
    KELVO_WIRE_RECORD(KelvoPasswordChangeDto)
};
