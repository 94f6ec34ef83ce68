/*
 * Carries memory figures, version and name texts, and the network state of the device, with
 * KelvoNetworkStatusDto nested as an object of its own.
 */
#pragma once

#include "dto/kelvo/kelvo_network_status_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The system section of the device information.
struct KelvoSystemInfoDto {
    qint64 memBuf = 0;
    // The percentages have their own keys and are not computed here from `memTotal`, so a share
    // worked out from the amounts may differ from them.
    qint64 memBufPercent = 0;
    qint64 memFree = 0;
    qint64 memFreePercent = 0;
    qint64 memTotal = 0;
    QString fileSystemVersion;
    QString minerName;
    KelvoNetworkStatusDto networkStatus;
    QString os;
    // Text rather than a number, so it cannot be compared or added up without parsing.
    QString uptime;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("mem_buf", "memBuf", &KelvoSystemInfoDto::memBuf),
            wire_record::field("mem_buf_percent", "memBufPercent", &KelvoSystemInfoDto::memBufPercent),
            wire_record::field("mem_free", "memFree", &KelvoSystemInfoDto::memFree),
            wire_record::field("mem_free_percent", "memFreePercent", &KelvoSystemInfoDto::memFreePercent),
            wire_record::field("mem_total", "memTotal", &KelvoSystemInfoDto::memTotal),
            wire_record::field("file_system_version", "fileSystemVersion",
                               &KelvoSystemInfoDto::fileSystemVersion),
            wire_record::field("miner_name", "minerName", &KelvoSystemInfoDto::minerName),
            wire_record::field("network_status", "networkStatus", &KelvoSystemInfoDto::networkStatus),
            wire_record::field("os", &KelvoSystemInfoDto::os),
            wire_record::field("uptime", &KelvoSystemInfoDto::uptime)};
    }
    KELVO_WIRE_RECORD(KelvoSystemInfoDto)
};
