/*
 * Turns a device state into display text by using the enum value as an array position.
 */
#include "dto/miner/common/miner_state_enum.h"

QString label(MinerStateEnum state)
{
    // Same order as the enum: `autoTuning` is 3 and picks "Auto tuning".
    static constexpr std::array<const char *, 9> labels{"Mining",      "Initializing", "Starting",
                                                        "Auto tuning", "Restarting",   "Shutting down",
                                                        "Stopped",     "Failure",      "Offline"};
    return QString::fromLatin1(labels.at(static_cast<std::size_t>(state)));
}
