#pragma once

#include "util/json/json.h"
#include "util/json/json_helpers.h"

#include <QString>
#include <optional>
#include <stdexcept>

// What both kinds of preset share: a name, which is also the key the preset is stored
// under, an optional description and the content.
template <typename Data>
struct Preset {
    QString name;
    std::optional<QString> description;
    Data data;

    bool operator==(const Preset &) const = default;

protected:
    // {"name": text, "description": text or null, "data": ...}; "description" may be missing.
    // `readData` turns the "data" value into Data and throws when it cannot.
    template <typename Self, typename ReadData>
    static Self fromJson(const Json &json, ReadData readData)
    {
        if (!json.is_object())
            throw std::invalid_argument("a preset must be an object");
        const Json *name = json_helpers::find(json, "name");
        if (!name || !name->is_string())
            throw std::invalid_argument("a preset needs a text as \"name\"");
        const Json *data = json_helpers::find(json, "data");
        if (!data)
            throw std::invalid_argument("a preset needs \"data\"");
        Self preset;
        preset.name = name->get<QString>();
        preset.description = json_helpers::optional<QString>(json, "description");
        preset.data = readData(*data);
        return preset;
    }

    template <typename WriteData>
    Json toJson(WriteData writeData) const
    {
        return Json{{"name", name}, {"description", description}, {"data", writeData(data)}};
    }
};
