#pragma once

#include "device_api/device_apis/cgminer/cgminer_replies.h"

#include <optional>
#include <vector>

// The records of the Braiins OS commands of the cgminer API. Each reply holds one list under
// its payload key; the list is required, and an element that is no object, or lacks a
// required member, fails the record. Each writes "STATUS" and its list back in its JSON form.

struct BraiinsTunerStatusDto {
    // As the device sends them, whole or real watts.
    std::optional<Json> approximateChainPowerConsumption;
    std::optional<Json> approximateMinerPowerConsumption;
    static BraiinsTunerStatusDto fromJson(const Json &json);
    Json toJson() const;
};

struct BraiinsFansDto {
    qint64 fan = 0;
    qint64 id = 0;
    qint64 rpm = 0;
    qint64 speed = 0;
    static BraiinsFansDto fromJson(const Json &json);
    Json toJson() const;
};

struct BraiinsConfigDto {
    QString os;
    static BraiinsConfigDto fromJson(const Json &json);
    Json toJson() const;
};

struct BraiinsTunerStatusResponseDto : CgminerResponseDto {
    std::vector<BraiinsTunerStatusDto> tunerStatus;
    static BraiinsTunerStatusResponseDto fromJson(const Json &reply);
    Json toJson() const;
};

struct BraiinsFansResponseDto : CgminerResponseDto {
    std::vector<BraiinsFansDto> fans;
    static BraiinsFansResponseDto fromJson(const Json &reply);
    Json toJson() const;
    // The speed of each fan, in the reply's order.
    std::vector<int> toFanSpeedList() const;
};

struct BraiinsConfigResponseDto : CgminerResponseDto {
    std::vector<BraiinsConfigDto> config;
    static BraiinsConfigResponseDto fromJson(const Json &reply);
    Json toJson() const;
};
