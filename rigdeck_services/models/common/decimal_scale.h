#pragma once

// Arithmetic shared by the measured values whose units lie a factor 1000 apart (hash rates,
// powers): stepping a value up to a readable unit, ordering and hashing by the value in
// base units, and reading the number of their stored form.

#include "util/enum_names.h"
#include "util/json/json.h"

#include <QtGlobal>

namespace decimal_scale {

// 1000^steps for 0 <= steps <= 8, each the double nearest to the exact power.
double powerOf1000(int steps);

// How many units up `value` moves so that it is at most 1000, never more than `maxSteps`.
// A value of exactly 1000, zero, a negative value or NaN takes no step.
int normalizationSteps(double value, int maxSteps);

// Orders as numbers; NaN sorts after every number so that a sort stays well defined.
int compare(double a, double b);

// The value truncated towards zero; 0 for values that are not finite.
qint64 truncatedHash(double value);

// The number under `key`, integer or real; anything else throws std::invalid_argument.
double readNumber(const Json &object, const char *key);

// The text under `key`, or the JSON text of whatever stands there ("null" when nothing does).
std::string unitText(const Json &object, const char *key);

// The unit stored under `key` by its exact text; anything else throws std::invalid_argument
// listing the supported texts.
template <NamedEnum Unit>
Unit readUnit(const Json &object, const char *key)
{
    return enumByJsonText<Unit>(unitText(object, key));
}

} // namespace decimal_scale
