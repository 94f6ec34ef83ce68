/*
 * Copies a group's values out of the live Farm in one pass, then writes that detached copy as JSON
 * without going back to the Farm.
 */
#include "models/farm/stored_farm.h"

StoredFarm StoredFarm::of(const Farm &farm)
{
    StoredFarm stored;
    stored._name = farm.name();
    stored._description = farm.description();
    stored._ranges = farm.ranges();
    stored._unlockSettings = farm.unlockSettings();
    stored._timeoutSettings = farm.timeoutSettings();
    stored._summary = farm.summary();
    // The last value taken from the group: toJson() writes it under two keys, which therefore
    // cannot disagree.
    stored._autoscanEnabled = farm.autoscanEnabled();
    return stored;
}

Json StoredFarm::toJson() const
{
    return Json{{"name", _name},
                {"description", _description},
                {"ranges", _ranges},
                {"unlockSettings", _unlockSettings},
                {"timeoutSettings", _timeoutSettings},
                {"summary", _summary},
                {"autoscanEnabled", _autoscanEnabled},
                // Written for readers of the older files; never read.
                {"enabled", _autoscanEnabled}};
}
