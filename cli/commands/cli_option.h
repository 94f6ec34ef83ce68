#pragma once

#include <optional>
#include <string>
#include <vector>

// One single-valued option of a command as it is registered on the parser.
struct CliOption {
    std::string name;
    // The one-letter form, or empty.
    std::string abbreviation;
    std::string help;
    // Empty: any value.
    std::vector<std::string> allowed;
    std::optional<std::string> defaultValue;
    // Reported by the command's missing-options check, not by the parser.
    bool mandatory = false;
};
