/*
 * Decides whether one device passes the given filters. Each filter that is set is tested in turn,
 * and the first that fails rejects the device; with none set, every device passes.
 */
#include "commands/cli_miner_filter.h"

#include "models/miner/miner_fields.h"
#include "repository/device_families.h"

namespace {

// Whether the device's value, lower-cased, contains the wanted text; an unknown value never
// does.
bool containsWanted(const std::optional<QString> &value, const QString &wanted)
{
    // Only the device's value is lower-cased, so a capital letter in `wanted` never matches.
    return value && value->toLower().contains(wanted);
}

QString withoutHyphens(QString text)
{
    return text.remove(QLatin1Char('-'));
}

} // namespace

bool CliMinerFilter::matches(const MinerFields &miner) const
{
    const auto &firmware = miner.firmware;
    const std::optional<QString> version = firmware ? firmware->version : std::nullopt;
    // A model "AB-12 x" becomes "AB12x" and is lowered in the comparison, so a wanted "ab-12",
    // reduced to "ab12", finds it.
    const std::optional<QString> modelKey =
        miner.model ? std::optional(withoutHyphens(QString(*miner.model).remove(QLatin1Char(' '))))
                    : std::nullopt;
    if (model && !containsWanted(modelKey, withoutHyphens(*model)))
        return false;
    if (installType && !containsWanted(firmware ? firmware->installType : std::nullopt, *installType))
        return false;
    if (platform && !containsWanted(miner.platform, *platform))
        return false;
    // Unlike the other filters, this compares the whole key, case included.
    if (fwType && QLatin1StringView(deviceFamily(miner.type()).cliKey) != *fwType)
        return false;
    if (includedFwVersion && !containsWanted(version, includedFwVersion->toLower()))
        return false;
    if (excludedFwVersion && containsWanted(version, excludedFwVersion->toLower()))
        return false;
    return true;
}
