/*
 * Maps the firmware families to their display names and default logins, and stored texts back to
 * families. Lookups by family index one table by the member's value, while reading a text tries
 * the member names first and the other names after. A text matching neither throws with the list
 * of members.
 */
#include "models/common/firmware_vendor_enum.h"

#include "models/settings/unlock_method.h"

#include <stdexcept>

namespace {

// The accounts the vendors' stock firmware ships with.
const QString superuserLogin = QStringLiteral("root");
const QString administratorLogin = QStringLiteral("admin");

// What the models read of a member; everything else about its family is in the family's
// descriptor. One row per member, in member order.
struct MemberTraits {
    FirmwareVendorEnum vendor;
    const char *displayName;
    // A function, not a stored value, so that each call makes a fresh method; the lambdas in the
    // table capture nothing and therefore convert to this plain pointer.
    UnlockMethod (*defaultUnlock)();
};

// Rows are found by position: a new member needs its row at the same place as in the enum.
const auto memberTraits = std::to_array<MemberTraits>({
    {FirmwareVendorEnum::unknown, "Unknown", &UnlockMethod::doNotDiscover},
    {FirmwareVendorEnum::kelvo, "Kelvo", &UnlockMethod::passwordOnly},
    {FirmwareVendorEnum::bitmain, "Antminer",
     [] { return UnlockMethod::loginPassword(superuserLogin, QStringLiteral("kelp")); }},
    {FirmwareVendorEnum::canaan, "Avalon",
     [] { return UnlockMethod::loginPassword(superuserLogin, QStringLiteral("kelp")); }},
    {FirmwareVendorEnum::microBt, "WhatsMiner",
     [] { return UnlockMethod::loginPassword(administratorLogin, QStringLiteral("flint")); }},
    {FirmwareVendorEnum::luxor, "LuxOS", &UnlockMethod::doNotUnlock},
    {FirmwareVendorEnum::braiins, "Braiins OS", &UnlockMethod::doNotUnlock},
    {FirmwareVendorEnum::auradine, "Auradine",
     [] { return UnlockMethod::loginPassword(administratorLogin, QStringLiteral("flint")); }},
    {FirmwareVendorEnum::mock, "Mock", &UnlockMethod::passwordOnly},
});
// Catches a missing or surplus row at compile time, but not two rows in the wrong order.
static_assert(memberTraits.size() == EnumNames<FirmwareVendorEnum>::table.size());

// Other names under which stored records and device replies give the families.
constexpr auto otherNames = std::to_array<std::pair<FirmwareVendorEnum, const char *>>({
    {FirmwareVendorEnum::kelvo, "pelmora"},
    {FirmwareVendorEnum::bitmain, "stockAntminer"},
    {FirmwareVendorEnum::canaan, "avalon"},
    {FirmwareVendorEnum::microBt, "whatsMiner"},
});

// A value outside the enum's range makes at() throw std::out_of_range.
const MemberTraits &traitsOf(FirmwareVendorEnum vendor)
{
    return memberTraits.at(static_cast<std::size_t>(vendor));
}

} // namespace

FirmwareVendorEnum firmwareVendorFromJson(const QString &text)
{
    const std::string name = text.toStdString();
    if (auto member = tryEnumByName<FirmwareVendorEnum>(std::string_view(name)))
        return *member;
    // The match is exact, case included: "avalon" gives canaan, but "Avalon", its display name, is
    // rejected.
    for (const auto &[member, legacyName] : otherNames)
        if (name == legacyName)
            return member;
    // Builds "FirmwareVendorEnum.unknown, FirmwareVendorEnum.kelvo, ..." from the member names;
    // the other names are accepted but not listed.
    std::string supported;
    for (const auto &[member, memberName] : EnumNames<FirmwareVendorEnum>::table)
        supported +=
            (supported.empty() ? "FirmwareVendorEnum." : ", FirmwareVendorEnum.") + std::string(memberName);
    throw std::invalid_argument("`" + messageExcerpt(name) +
                                "` is not one of the supported values: " + supported);
}

QString displayName(FirmwareVendorEnum vendor)
{
    return QString::fromLatin1(traitsOf(vendor).displayName);
}

UnlockMethod defaultUnlockMethod(FirmwareVendorEnum vendor)
{
    return traitsOf(vendor).defaultUnlock();
}
