#pragma once

#include "dto/kelvo/kelvo_pool_status_dto.h"
#include "dto/kelvo/kelvo_pool_type_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// One pool connection with its share counts; `diff` is a text, `diffa` and `lsDiff` numbers.
struct KelvoPoolStatsDto {
    qint64 accepted = 0;
    bool asicBoost = false;
    QString diff;
    double diffa = 0;
    qint64 id = 0;
    double lsDiff = 0;
    QString lsTime;
    std::optional<qint64> ping;
    std::optional<KelvoPoolTypeDto> poolType;
    qint64 rejected = 0;
    qint64 stale = 0;
    KelvoPoolStatusDto status;
    QString url;
    QString user;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("accepted", "accepted", &KelvoPoolStatsDto::accepted),
                          kelvo_wire::field("asic_boost", "asicBoost", &KelvoPoolStatsDto::asicBoost),
                          kelvo_wire::field("diff", "diff", &KelvoPoolStatsDto::diff),
                          kelvo_wire::field("diffa", "diffa", &KelvoPoolStatsDto::diffa),
                          kelvo_wire::field("id", "id", &KelvoPoolStatsDto::id),
                          kelvo_wire::field("ls_diff", "lsDiff", &KelvoPoolStatsDto::lsDiff),
                          kelvo_wire::field("ls_time", "lsTime", &KelvoPoolStatsDto::lsTime),
                          kelvo_wire::field("ping", "ping", &KelvoPoolStatsDto::ping),
                          kelvo_wire::field("pool_type", "poolType", &KelvoPoolStatsDto::poolType),
                          kelvo_wire::field("rejected", "rejected", &KelvoPoolStatsDto::rejected),
                          kelvo_wire::field("stale", "stale", &KelvoPoolStatsDto::stale),
                          kelvo_wire::field("status", "status", &KelvoPoolStatsDto::status),
                          kelvo_wire::field("url", "url", &KelvoPoolStatsDto::url),
                          kelvo_wire::field("user", "user", &KelvoPoolStatsDto::user)};
    }
    KELVO_WIRE_RECORD(KelvoPoolStatsDto)
};
