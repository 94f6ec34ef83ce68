/*
 * Holds the arithmetic for values in units a factor 1000 apart, and the readers of their stored
 * JSON form. The number reader throws on a missing or mistyped member, whereas the unit reader
 * returns a text that the header's unit lookup then accepts or rejects.
 */
#include "models/common/decimal_scale.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace decimal_scale {

double powerOf1000(int steps)
{
    static constexpr std::array<double, 9> powers{1.0, 1e3, 1e6, 1e9, 1e12, 1e15, 1e18, 1e21, 1e24};
    return powers.at(static_cast<std::size_t>(steps));
}

int normalizationSteps(double value, int maxSteps)
{
    // Bounded by maxSteps, so an infinite value ends in the last unit instead of looping.
    int steps = 0;
    // 2500000 becomes 2500, then 2.5: two steps, if maxSteps allows them.
    while (value > 1000 && steps < maxSteps) {
        value /= 1000;
        ++steps;
    }
    return steps;
}

int compare(double a, double b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    // NaN fails both tests above; two NaNs count as equal.
    if (std::isnan(a) != std::isnan(b))
        return std::isnan(a) ? 1 : -1;
    return 0;
}

qint64 truncatedHash(double value)
{
    if (!std::isfinite(value))
        return 0;
    // As a double this literal rounds to 2^63, one past the largest qint64, so the test needs >=
    // to keep the cast in range.
    constexpr double limit = 9223372036854775807.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

double readNumber(const Json &object, const char *key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end() || !it->is_number())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
    return it->get<double>();
}

std::string unitText(const Json &object, const char *key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end())
        return "null";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

} // namespace decimal_scale
