/*
 * Carries the state and counters of one pool connection, mixing plain numbers, which start at 0,
 * with optional members for values that may be missing. Its `status` and `poolType` take their
 * texts from KelvoPoolStatusDto and KelvoPoolTypeDto.
 */
#pragma once

#include "dto/kelvo/kelvo_pool_status_dto.h"
#include "dto/kelvo/kelvo_pool_type_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// One pool connection with its share counts; `diff` is a text, `diffa` and `lsDiff` numbers.
struct KelvoPoolStatsDto {
    qint64 accepted = 0;
    bool asicBoost = false;
    // Needs a conversion before it can be compared with `diffa` or `lsDiff`.
    QString diff;
    double diffa = 0;
    qint64 id = 0;
    double lsDiff = 0;
    QString lsTime;
    // An absent ping differs from a ping of 0; falling back to 0 would turn a missing measurement
    // into a very good one.
    std::optional<qint64> ping;
    std::optional<KelvoPoolTypeDto> poolType;
    qint64 rejected = 0;
    qint64 stale = 0;
    KelvoPoolStatusDto status;
    QString url;
    QString user;

    static constexpr auto fields()
    {
        // The two-argument form serves keys that equal the member name, such as `diff`; `ls_diff`
        // for `lsDiff` needs both spelled out.
        return std::tuple{wire_record::field("accepted", &KelvoPoolStatsDto::accepted),
                          wire_record::field("asic_boost", "asicBoost", &KelvoPoolStatsDto::asicBoost),
                          wire_record::field("diff", &KelvoPoolStatsDto::diff),
                          wire_record::field("diffa", &KelvoPoolStatsDto::diffa),
                          wire_record::field("id", &KelvoPoolStatsDto::id),
                          wire_record::field("ls_diff", "lsDiff", &KelvoPoolStatsDto::lsDiff),
                          wire_record::field("ls_time", "lsTime", &KelvoPoolStatsDto::lsTime),
                          wire_record::field("ping", &KelvoPoolStatsDto::ping),
                          wire_record::field("pool_type", "poolType", &KelvoPoolStatsDto::poolType),
                          wire_record::field("rejected", &KelvoPoolStatsDto::rejected),
                          wire_record::field("stale", &KelvoPoolStatsDto::stale),
                          wire_record::field("status", &KelvoPoolStatsDto::status),
                          wire_record::field("url", &KelvoPoolStatsDto::url),
                          wire_record::field("user", &KelvoPoolStatsDto::user)};
    }
    KELVO_WIRE_RECORD(KelvoPoolStatsDto)
};
