#pragma once

#include <QString>
#include <optional>

// An API key to add (with its description) or to remove (the key alone).
struct KelvoApiKeyParam {
    QString key;
    std::optional<QString> description;
};
