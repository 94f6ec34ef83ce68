/*
 * Describes the device and its firmware in one flat record, with a nested system section. Four
 * texts are plain and fall back to empty: the build time, the firmware name and version, and the
 * miner; the rest are optional and can be missing. Three of the optionals are text choices or
 * records of their own types, so adding a kind means changing that type and not this one.
 */
#pragma once

#include "dto/kelvo/kelvo_hr_measure_dto.h"
#include "dto/kelvo/kelvo_install_type_dto.h"
#include "dto/kelvo/kelvo_mining_algorithm_dto.h"
#include "dto/kelvo/kelvo_platform_dto.h"
#include "dto/kelvo/kelvo_system_info_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The reply of GET /info: firmware build, model, platform, install type, hash-rate unit, serial and system section.
struct KelvoInfoJsonDto {
    std::optional<QString> buildName;
    QString buildTime;
    std::optional<QString> buildUuid;
    QString fwName;
    QString fwVersion;
    std::optional<KelvoInstallTypeDto> installType;
    // Plain text, separate from model and minerModel, which are optional; the three have their own
    // names and none is filled from another here.
    QString miner;
    std::optional<QString> model;
    std::optional<KelvoPlatformDto> platform;
    std::optional<QString> minerModel;
    std::optional<KelvoMiningAlgorithmDto> algorithm;
    // Matters when rates are compared between devices: 5000 in MH/s is the same rate as 5 in GH/s.
    std::optional<KelvoHrMeasureDto> hrMeasure;
    std::optional<QString> serial;
    std::optional<KelvoSystemInfoDto> system;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("build_name", "buildName", &KelvoInfoJsonDto::buildName),
                          wire_record::field("build_time", "buildTime", &KelvoInfoJsonDto::buildTime),
                          wire_record::field("build_uuid", "buildUuid", &KelvoInfoJsonDto::buildUuid),
                          wire_record::field("fw_name", "fwName", &KelvoInfoJsonDto::fwName),
                          wire_record::field("fw_version", "fwVersion", &KelvoInfoJsonDto::fwVersion),
                          wire_record::field("install_type", "installType", &KelvoInfoJsonDto::installType),
                          wire_record::field("miner", &KelvoInfoJsonDto::miner),
                          wire_record::field("model", &KelvoInfoJsonDto::model),
                          wire_record::field("platform", &KelvoInfoJsonDto::platform),
                          wire_record::field("miner_model", "minerModel", &KelvoInfoJsonDto::minerModel),
                          wire_record::field("algorithm", &KelvoInfoJsonDto::algorithm),
                          wire_record::field("hr_measure", "hrMeasure", &KelvoInfoJsonDto::hrMeasure),
                          wire_record::field("serial", &KelvoInfoJsonDto::serial),
                          wire_record::field("system", &KelvoInfoJsonDto::system)};
    }
    KELVO_WIRE_RECORD(KelvoInfoJsonDto)
};
