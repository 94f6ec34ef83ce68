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
    QString miner;
    std::optional<QString> model;
    std::optional<KelvoPlatformDto> platform;
    std::optional<QString> minerModel;
    std::optional<KelvoMiningAlgorithmDto> algorithm;
    std::optional<KelvoHrMeasureDto> hrMeasure;
    std::optional<QString> serial;
    std::optional<KelvoSystemInfoDto> system;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("build_name", "buildName", &KelvoInfoJsonDto::buildName),
                          kelvo_wire::field("build_time", "buildTime", &KelvoInfoJsonDto::buildTime),
                          kelvo_wire::field("build_uuid", "buildUuid", &KelvoInfoJsonDto::buildUuid),
                          kelvo_wire::field("fw_name", "fwName", &KelvoInfoJsonDto::fwName),
                          kelvo_wire::field("fw_version", "fwVersion", &KelvoInfoJsonDto::fwVersion),
                          kelvo_wire::field("install_type", "installType", &KelvoInfoJsonDto::installType),
                          kelvo_wire::field("miner", "miner", &KelvoInfoJsonDto::miner),
                          kelvo_wire::field("model", "model", &KelvoInfoJsonDto::model),
                          kelvo_wire::field("platform", "platform", &KelvoInfoJsonDto::platform),
                          kelvo_wire::field("miner_model", "minerModel", &KelvoInfoJsonDto::minerModel),
                          kelvo_wire::field("algorithm", "algorithm", &KelvoInfoJsonDto::algorithm),
                          kelvo_wire::field("hr_measure", "hrMeasure", &KelvoInfoJsonDto::hrMeasure),
                          kelvo_wire::field("serial", "serial", &KelvoInfoJsonDto::serial),
                          kelvo_wire::field("system", "system", &KelvoInfoJsonDto::system)};
    }
    KELVO_WIRE_RECORD(KelvoInfoJsonDto)
};
