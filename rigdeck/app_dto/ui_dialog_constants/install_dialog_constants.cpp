/*
 * Converts the last inputs of a firmware dialog to a JSON object with six keys and back. Reading
 * demands an object first and then takes key by key, so one malformed value fails the whole read
 * instead of leaving one field empty.
 */
#include "app_dto/ui_dialog_constants/install_dialog_constants.h"

#include "app_dto/ui_dialog_constants/dialog_state_json.h"

Json InstallDialogConstants::toJson() const
{
    return {{"folder", folder},   {"file", file},       {"name", name},
            {"version", version}, {"threads", threads}, {"port", port}};
}

InstallDialogConstants InstallDialogConstants::fromJson(const Json &json)
{
    using namespace dialog_state_json;
    if (!json.is_object())
        throw std::invalid_argument("firmware dialog inputs are no object");
    return {.folder = optional<QString>(json, "folder"),
            .file = optional<QString>(json, "file"),
            .name = optional<QString>(json, "name"),
            .version = optional<QString>(json, "version"),
            .threads = truncatedInt(json, "threads"),
            .port = truncatedInt(json, "port")};
}
