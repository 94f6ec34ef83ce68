#include "util/dart_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <string>

namespace dart_text {

namespace {

// The white space that the parsers skip at both ends (Unicode White_Space and the BOM).
bool isWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

QStringView trimmed(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && isWhiteSpace(text[start].unicode()))
        ++start;
    while (end > start && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(start, end - start);
}

// Drops a leading "+" or "-" from `text`; whether it was "-".
bool takeSign(QStringView &text)
{
    if (text.isEmpty() || (text[0] != u'+' && text[0] != u'-'))
        return false;
    const bool negative = text[0] == u'-';
    text = text.sliced(1);
    return negative;
}

int digitValue(QChar c, int radix)
{
    const char16_t u = c.unicode();
    int value = 99;
    if (u >= '0' && u <= '9')
        value = u - '0';
    else if (u >= 'a' && u <= 'z')
        value = u - 'a' + 10;
    else if (u >= 'A' && u <= 'Z')
        value = u - 'A' + 10;
    return value < radix ? value : -1;
}

// The shortest exponential text of a double, with a signed exponent ("1e+21", "1.5e+300").
QString shortestExponential(double value)
{
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// Adds one unit in the last place of a decimal digit string, growing it on a carry out.
void incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

QString durationToString(std::chrono::microseconds duration)
{
    using namespace std::chrono;
    const qint64 total = duration.count();
    // Work on the parts, never on the negated total, which overflows at the minimum.
    qint64 hours = total / duration_cast<microseconds>(1h).count();
    qint64 rest = total % duration_cast<microseconds>(1h).count();
    const bool negative = total < 0;
    if (negative) {
        hours = -hours;
        rest = -rest;
    }
    const qint64 minutes = rest / 60'000'000;
    const qint64 seconds = rest / 1'000'000 % 60;
    const qint64 micros = rest % 1'000'000;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

QString toStringAsFixed(double value, int fractionDigits)
{
    if (fractionDigits < 0 || fractionDigits > 20)
        throw std::out_of_range("toStringAsFixed: fraction digits must be 0 to 20");
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (std::fabs(value) >= 1e21)
        return shortestExponential(value);

    // Every digit of the binary value, so that rounding looks at the exact value and not at an
    // already rounded text: a value of 53 bits times 2^-n has n fraction digits (at most 1074),
    // and one more than asked for is looked at.
    constexpr int mostDigits = 1074;
    int exponent = 0;
    std::frexp(value, &exponent);
    const int exactDigits = std::clamp(53 - exponent, fractionDigits + 1, mostDigits);
    std::array<char, 22 + 1 + mostDigits> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::fixed, exactDigits);
    const std::string exact(buffer.data(), result.ptr);
    const auto point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, fractionDigits);
    if (exact[point + 1 + fractionDigits] >= '5')
        incrementDigits(digits);

    const auto integerLength = digits.size() - fractionDigits;
    std::string text = std::signbit(value) ? "-" : "";
    text += digits.substr(0, integerLength);
    if (fractionDigits > 0)
        text += '.' + digits.substr(integerLength);
    return QString::fromLatin1(text);
}

QString doubleToString(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");

    // The shortest round-trip digits and their exponent: value = d.ddd × 10^exponent.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::scientific);
    const std::string scientific(buffer.data(), result.ptr);
    const auto e = scientific.find('e');
    const int exponent = std::stoi(scientific.substr(e + 1));
    std::string digits = scientific.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());

    std::string text = std::signbit(value) ? "-" : "";
    if (exponent < -6 || exponent > 20) {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += '.' + digits.substr(1);
        text += (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        text += "0." + std::string(-exponent - 1, '0') + digits;
    } else {
        const auto integerLength = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerLength)
            text += digits + std::string(integerLength - digits.size(), '0') + ".0";
        else
            text += digits.substr(0, integerLength) + '.' + digits.substr(integerLength);
    }
    return QString::fromLatin1(text);
}

std::optional<qint64> intTryParse(QStringView text)
{
    QStringView rest = trimmed(text);
    const bool negative = takeSign(rest);
    int radix = 10;
    if (rest.size() > 1 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X')) {
        radix = 16;
        rest = rest.sliced(2);
    }
    if (rest.isEmpty())
        return std::nullopt;

    // A hexadecimal literal may fill all 64 bits (read as two's complement); a decimal one
    // and any negative one must fit the signed range.
    constexpr quint64 signedLimit = quint64(std::numeric_limits<qint64>::max());
    const quint64 limit = negative      ? signedLimit + 1
                          : radix == 16 ? std::numeric_limits<quint64>::max()
                                        : signedLimit;
    quint64 magnitude = 0;
    for (const QChar c : rest) {
        const int digit = digitValue(c, radix);
        if (digit < 0 || magnitude > (limit - digit) / radix)
            return std::nullopt;
        magnitude = magnitude * radix + digit;
    }
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

std::optional<double> doubleTryParse(QStringView text)
{
    QStringView rest = trimmed(text);
    const bool negative = takeSign(rest);
    if (rest == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (rest == u"Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    // digits ["." digits] | "." digits, then an optional exponent: checked here, because
    // strtod also takes hexadecimal, "inf" and "nan" forms.
    qsizetype i = 0;
    const auto skipDigits = [&] {
        const qsizetype start = i;
        while (i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9')
            ++i;
        return i - start;
    };
    qsizetype mantissaDigits = skipDigits();
    if (i < rest.size() && rest[i] == u'.') {
        ++i;
        mantissaDigits += skipDigits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < rest.size() && (rest[i] == u'e' || rest[i] == u'E')) {
        ++i;
        if (i < rest.size() && (rest[i] == u'+' || rest[i] == u'-'))
            ++i;
        if (skipDigits() == 0)
            return std::nullopt;
    }
    if (i != rest.size())
        return std::nullopt;

    // The C locale keeps "." as the decimal point whatever the user's locale says.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray ascii = rest.toLatin1();
    const double magnitude = strtod_l(ascii.constData(), nullptr, cLocale);
    return negative ? -magnitude : magnitude;
}

} // namespace dart_text
