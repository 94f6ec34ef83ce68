#pragma once

#include <QString>
#include <optional>

// Whole-number option values: "limit", "port" and "pool-id", each a decimal integer as typed,
// with no blanks around it and no other base ("0x2" is no number here).
namespace cli_number_option {

// The number in `text` when it is a whole number from `min` to `max`.
std::optional<int> parse(const QString &text, int min, int max);

// The option check's text when the value of option `name` is no such number.
std::optional<QString> error(const QString &name, const std::optional<QString> &text, int min, int max);

} // namespace cli_number_option
