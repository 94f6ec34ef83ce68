#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// One pool slot of the settings; its position in the list is the slot number.
struct KelvoPoolDto {
    QString pass;
    QString url;
    QString user;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("pass", &KelvoPoolDto::pass),
                          wire_record::field("url", &KelvoPoolDto::url),
                          wire_record::field("user", &KelvoPoolDto::user)};
    }
    KELVO_WIRE_RECORD(KelvoPoolDto)
};
