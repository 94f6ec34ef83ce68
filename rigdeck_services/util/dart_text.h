#pragma once

#include <QString>
#include <QStringView>
#include <chrono>
#include <optional>

// Number and duration texts in the forms the Dart language writes and reads them, which the
// stored files, exports and user texts follow: same digits, same rounding, same leniency.
namespace dart_text {

// "H:MM:SS.ffffff": hours not wrapped into days, six fraction digits, "-" in front of a
// negative duration ("1:02:03.000004", "-0:00:01.000000").
QString durationToString(std::chrono::microseconds duration);

// Fixed-point text with `fractionDigits` (0 to 20) digits, rounded half away from zero on
// the exact binary value (0.125 gives "0.13", 2.675 gives "2.67" as it is stored below
// 2.675). The sign of a negative value stays when it rounds to zero ("-0.00"). "NaN",
// "Infinity", "-Infinity"; from 1e21 in magnitude the shortest exponential form ("1e+21").
QString toStringAsFixed(double value, int fractionDigits);

// The shortest text that reads back as the same double, with at least one fraction digit:
// fixed-point from 1e-6 up to below 1e21 ("0.0", "3250.0", "2.8", "0.000001"), exponential
// outside ("1e-7", "1.5e+21"); "NaN", "Infinity", "-Infinity".
QString doubleToString(double value);

// An optionally signed decimal integer, or a hexadecimal one after "0x"/"0X", with
// surrounding white space ignored. Absent when the text is not such a literal or does not
// fit 64 bits; a "0x" literal may use all 64 bits (0x8000000000000000 is the minimum).
std::optional<qint64> intTryParse(QStringView text);

// An optionally signed decimal literal ("1.", ".5", "-1.e3", "1E+7"), "NaN" or
// "Infinity", with surrounding white space ignored; absent otherwise. Out-of-range
// exponents give infinity or zero.
std::optional<double> doubleTryParse(QStringView text);

} // namespace dart_text
