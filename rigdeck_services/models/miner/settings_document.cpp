/*
 * Converts a record's settings by dumping them to JSON text and parsing that back into plain
 * values.
 */
#include "models/miner/settings_document.h"

#include "models/miner/miner_fields.h"
#include "util/json/bounded_json.h"

std::optional<Json> settingsDocument(const MinerFields &miner)
{
    if (!miner.settings)
        return std::nullopt;
    return bounded_json::parse(miner.settings.toJson().dump());
}
