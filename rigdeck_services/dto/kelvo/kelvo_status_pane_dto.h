#pragma once

#include "dto/kelvo/kelvo_miner_state_dto.h"
#include "dto/kelvo/kelvo_warranty_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The reply of GET /status: mining state, reboot and restart requests, the locate switch, the lock state and the warranty.
struct KelvoStatusPaneDto {
    std::optional<QString> description;
    KelvoMinerStateDto minerState;
    KelvoNumberFromText minerStateTime;
    bool rebootRequired = false;
    bool restartRequired = false;
    bool findMiner = false;
    std::optional<qint64> unlockTimeout;
    bool unlocked = false;
    std::optional<KelvoWarrantyDto> warranty;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("description", "description", &KelvoStatusPaneDto::description),
            kelvo_wire::field("miner_state", "minerState", &KelvoStatusPaneDto::minerState),
            kelvo_wire::field("miner_state_time", "minerStateTime", &KelvoStatusPaneDto::minerStateTime),
            kelvo_wire::field("reboot_required", "rebootRequired", &KelvoStatusPaneDto::rebootRequired),
            kelvo_wire::field("restart_required", "restartRequired", &KelvoStatusPaneDto::restartRequired),
            kelvo_wire::field("find_miner", "findMiner", &KelvoStatusPaneDto::findMiner),
            kelvo_wire::field("unlock_timeout", "unlockTimeout", &KelvoStatusPaneDto::unlockTimeout),
            kelvo_wire::field("unlocked", "unlocked", &KelvoStatusPaneDto::unlocked),
            kelvo_wire::field("warranty", "warranty", &KelvoStatusPaneDto::warranty)};
    }
    KELVO_WIRE_RECORD(KelvoStatusPaneDto)
};
