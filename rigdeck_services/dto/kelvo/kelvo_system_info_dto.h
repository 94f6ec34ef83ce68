#pragma once

#include "dto/kelvo/kelvo_network_status_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The system section of the device information.
struct KelvoSystemInfoDto {
    qint64 memBuf = 0;
    qint64 memBufPercent = 0;
    qint64 memFree = 0;
    qint64 memFreePercent = 0;
    qint64 memTotal = 0;
    QString fileSystemVersion;
    QString minerName;
    KelvoNetworkStatusDto networkStatus;
    QString os;
    QString uptime;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("mem_buf", "memBuf", &KelvoSystemInfoDto::memBuf),
            kelvo_wire::field("mem_buf_percent", "memBufPercent", &KelvoSystemInfoDto::memBufPercent),
            kelvo_wire::field("mem_free", "memFree", &KelvoSystemInfoDto::memFree),
            kelvo_wire::field("mem_free_percent", "memFreePercent", &KelvoSystemInfoDto::memFreePercent),
            kelvo_wire::field("mem_total", "memTotal", &KelvoSystemInfoDto::memTotal),
            kelvo_wire::field("file_system_version", "fileSystemVersion",
                              &KelvoSystemInfoDto::fileSystemVersion),
            kelvo_wire::field("miner_name", "minerName", &KelvoSystemInfoDto::minerName),
            kelvo_wire::field("network_status", "networkStatus", &KelvoSystemInfoDto::networkStatus),
            kelvo_wire::field("os", "os", &KelvoSystemInfoDto::os),
            kelvo_wire::field("uptime", "uptime", &KelvoSystemInfoDto::uptime)};
    }
    KELVO_WIRE_RECORD(KelvoSystemInfoDto)
};
