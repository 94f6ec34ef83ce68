/*
 * Puts the mining state into the same flat object as the device's switches and flags, where
 * KelvoMinerStatusDto holds it as a record of its own. Values that may be missing are optional,
 * while the flags start as false.
 */
#pragma once

#include "dto/kelvo/kelvo_miner_state_dto.h"
#include "dto/kelvo/kelvo_warranty_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The reply of GET /status: mining state, reboot and restart requests, the locate switch, the lock state and the warranty.
struct KelvoStatusPaneDto {
    std::optional<QString> description;
    KelvoMinerStateDto minerState;
    wire_record::Number minerStateTime;
    // POST /settings reports the same two flags in KelvoSaveConfigResultDto, under the same keys.
    bool rebootRequired = false;
    bool restartRequired = false;
    bool findMiner = false;
    // Absent is not a timeout of 0; test for presence before comparing, since an empty optional
    // orders below any number.
    std::optional<qint64> unlockTimeout;
    bool unlocked = false;
    std::optional<KelvoWarrantyDto> warranty;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("description", &KelvoStatusPaneDto::description),
            wire_record::field("miner_state", "minerState", &KelvoStatusPaneDto::minerState),
            wire_record::field("miner_state_time", "minerStateTime", &KelvoStatusPaneDto::minerStateTime),
            wire_record::field("reboot_required", "rebootRequired", &KelvoStatusPaneDto::rebootRequired),
            wire_record::field("restart_required", "restartRequired", &KelvoStatusPaneDto::restartRequired),
            wire_record::field("find_miner", "findMiner", &KelvoStatusPaneDto::findMiner),
            wire_record::field("unlock_timeout", "unlockTimeout", &KelvoStatusPaneDto::unlockTimeout),
            wire_record::field("unlocked", &KelvoStatusPaneDto::unlocked),
            wire_record::field("warranty", &KelvoStatusPaneDto::warranty)};
    }
    KELVO_WIRE_RECORD(KelvoStatusPaneDto)
};
