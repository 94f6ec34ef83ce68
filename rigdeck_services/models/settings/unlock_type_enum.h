#pragma once

#include "util/enum_names.h"

#include <array>
#include <utility>

// How the engine logs in to the devices of one vendor or firmware family.
enum class UnlockTypeEnum {
    password,      // a password only
    loginPassword, // a login and a password
    apiKey,        // an API key, held in the method's password
    doNotUnlock,   // discover the devices but do not log in
    doNotDiscover, // skip the vendor's devices during discovery
};

template <>
struct EnumNames<UnlockTypeEnum> {
    static constexpr std::array<std::pair<UnlockTypeEnum, const char *>, 5> table{{
        {UnlockTypeEnum::password, "password"},
        {UnlockTypeEnum::loginPassword, "loginPassword"},
        {UnlockTypeEnum::apiKey, "apiKey"},
        {UnlockTypeEnum::doNotUnlock, "doNotUnlock"},
        {UnlockTypeEnum::doNotDiscover, "doNotDiscover"},
    }};
};
