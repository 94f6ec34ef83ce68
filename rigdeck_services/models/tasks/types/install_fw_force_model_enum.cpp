/*
 * Finds a model's code and title by a linear search of installFwForceModels.
 */
#include "models/tasks/types/install_fw_force_model_enum.h"

#include <algorithm>

namespace {

const InstallFwForceModelInfo &infoOf(InstallFwForceModelEnum model)
{
    // The search result is dereferenced directly, so each enumerator must have a row.
    return *std::ranges::find(installFwForceModels, model, &InstallFwForceModelInfo::model);
}

} // namespace

QString modelCode(InstallFwForceModelEnum model)
{
    return QString::fromLatin1(infoOf(model).code);
}

QString displayTitle(InstallFwForceModelEnum model)
{
    return QString::fromUtf8(infoOf(model).title);
}
