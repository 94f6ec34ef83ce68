#pragma once

#include "exceptions/app_exception.h"

#include <QString>
#include <ostream>

namespace address_tests {

// Table rows print as their input text, so test names say which row failed.
template <typename Case>
requires requires(const Case &c)
{
    c.text;
}
void PrintTo(const Case &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

// The message key of the ValidationException that `action` raises, or "" when it does not raise.
template <typename Action>
QString validationKey(Action action)
{
    try {
        action();
    } catch (const ValidationException &e) {
        return e.message().value_or(QString());
    }
    return {};
}

} // namespace address_tests
