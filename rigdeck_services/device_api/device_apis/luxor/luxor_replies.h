#pragma once

#include "device_api/device_apis/cgminer/cgminer_replies.h"

#include <QString>
#include <optional>
#include <vector>

// The records of the LuxOS commands of the cgminer API. Each reply holds one list under its
// payload key; the list is required, and an element that is no object, or lacks a required
// member, fails the record.

struct LuxorPowerDto {
    double watts = 0;
    static LuxorPowerDto fromJson(const Json &json);
};

struct LuxorConfigDto {
    QString hostname;
    QString macAddr;
    QString model;
    static LuxorConfigDto fromJson(const Json &json);
};

struct LuxorVersionDto {
    QString api;
    QString compileTime;
    QString luxMiner;
    QString miner;
    QString type;
    static LuxorVersionDto fromJson(const Json &json);
};

struct LuxorSessionDto {
    QString sessionId;
    static LuxorSessionDto fromJson(const Json &json);
};

// One entry of "temps", which Braiins OS answers alike: board and chip temperatures, each
// absent when the firmware has no such sensor (it writes 0 then).
struct BraiinsLuxorTempDto {
    std::optional<double> board;
    std::optional<double> chip;
    static BraiinsLuxorTempDto fromJson(const Json &json);
};

struct LuxorPowerResponseDto : CgminerResponseDto {
    std::vector<LuxorPowerDto> power;
    static LuxorPowerResponseDto fromJson(const Json &reply);
};

struct LuxorConfigResponseDto : CgminerResponseDto {
    std::vector<LuxorConfigDto> config;
    static LuxorConfigResponseDto fromJson(const Json &reply);
};

struct LuxorVersionResponseDto : CgminerResponseDto {
    std::vector<LuxorVersionDto> version;
    static LuxorVersionResponseDto fromJson(const Json &reply);
};

// The reply of "session" and "logon".
struct LuxorSessionResponseDto : CgminerResponseDto {
    std::vector<LuxorSessionDto> session;
    static LuxorSessionResponseDto fromJson(const Json &reply);
};

struct BraiinsLuxorTempsResponseDto : CgminerResponseDto {
    std::vector<BraiinsLuxorTempDto> temps;
    static BraiinsLuxorTempsResponseDto fromJson(const Json &reply);
};
