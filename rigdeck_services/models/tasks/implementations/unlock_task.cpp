/*
 * Settles the unlock parameter once, while the task is constructed, so application settings
 * changed later do not alter a task already built.
 */
#include "models/tasks/implementations/unlock_task.h"

#include "models/settings/current_settings.h"

namespace {

std::any unlockParam(const std::optional<UnlockSettings> &given)
{
    const AppSettings *settings = current_settings::get();
    // Before any settings are available, the built-in defaults stand in for them.
    const auto applications = settings ? settings->unlock : AppSettings::defaults().unlock;
    if (given)
        return given->merge(applications);
    if (applications)
        return *applications;
    // An empty std::any, which has_value() tells from real settings.
    return {};
}

} // namespace

UnlockTask::UnlockTask(Miners miners, bool quiet, std::optional<UnlockSettings> unlockSettings)
    : VoidResultMinersTask(std::move(miners), quiet, QStringLiteral("Unlock"),
                           {.param = unlockParam(unlockSettings)})
{ }
