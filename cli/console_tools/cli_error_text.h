#pragma once

#include <QString>
#include <exception>

// The console text of a device's error: the known errors by their own words, other
// translation keys made readable, anything else by its own text.
QString cliErrorText(const std::exception_ptr &error);
// Why address text reads as no range, from the key address_text gives; any other key as it is.
QString cliRangeRefusalText(const QString &key);
