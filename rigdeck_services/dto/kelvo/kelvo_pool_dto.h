#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// One pool slot of the settings; its position in the list is the slot number.
struct KelvoPoolDto {
    QString pass;
    QString url;
    QString user;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("pass", "pass", &KelvoPoolDto::pass),
                          kelvo_wire::field("url", "url", &KelvoPoolDto::url),
                          kelvo_wire::field("user", "user", &KelvoPoolDto::user)};
    }
    KELVO_WIRE_RECORD(KelvoPoolDto)
};
