/*
 * Turns the variant that carries a field's value into text, lists the characters such text can
 * contain, and compares two values. Comparison tries absence first, then a numeric order, then the
 * type's own order, and finally the plain texts. The functions that take an index expect the
 * variant's alternative number, so the tables here depend on the order or the types of the
 * alternatives.
 */
#include "models/miner/miner_field_value.h"

#include "models/common/decimal_scale.h"
#include "util/dart_text.h"
#include "util/overloaded.h"

#include <QStringList>
#include <optional>
#include <set>

namespace {

// Two blanks separate the speeds, so 1200 and 900 rpm give "1200  900"; an empty list gives an
// empty text.
QString fanSpeeds(const std::vector<FanDto> &fans)
{
    QStringList speeds;
    for (const FanDto &fan : fans)
        speeds << QString::number(fan.rpm);
    return speeds.join(QStringLiteral("  "));
}

QString chainMarks(const std::vector<ChainStateEnum> &chains)
{
    QStringList marks;
    for (ChainStateEnum chain : chains)
        marks << mark(chain);
    return marks.join(QLatin1Char(' '));
}

// The characters of `texts`, lower-cased, each once.
QString charactersOf(const QStringList &texts)
{
    // The set removes repeats and sorts: "true" and "false" together give "aeflrstu". It works on
    // UTF-16 units, so a character outside the basic plane would count as two.
    std::set<char16_t> units;
    for (const QString &text : texts)
        for (const QChar unit : text.toLower())
            units.insert(unit.unicode());
    QString characters;
    for (const char16_t unit : units)
        characters.append(QChar(unit));
    return characters;
}

// Every text a value of an enum shows, through `text`.
template <typename E, typename Text>
QStringList textsOfEvery(Text text)
{
    QStringList texts;
    for (const auto &[member, name] : EnumNames<E>::table)
        texts << text(member);
    return texts;
}

// Decimal numbers as the value texts write them, the signs and exponents included.
constexpr QLatin1String numberCharacters("+-.0123456789e");

} // namespace

QString plainText(const MinerFieldValue &value)
{
    return std::visit(
        Overloaded{
            [](std::monostate) { return QString(); },
            [](const QString &text) { return text; },
            [](int number) { return QString::number(number); },
            [](double number) { return dart_text::doubleToString(number); },
            [](bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); },
            [](const DeviceIpAddress &address) { return address.toString(); },
            [](const Hashrate &rate) { return rate.toString(); },
            [](const TempRangeDto &range) { return range.toString(); },
            [](std::chrono::microseconds duration) { return dart_text::durationToString(duration); },
            [](MinerStateEnum state) { return label(state); },
            [](const std::vector<FanDto> &fans) { return fanSpeeds(fans); },
            [](const std::vector<ChainStateEnum> &chains) { return chainMarks(chains); },
        },
        value);
}

const QString *plainTextCharacters(std::size_t index)
{
    using Table = std::array<std::optional<QString>, std::variant_size_v<MinerFieldValue>>;
    // Text, address and empty values get no entry, and the function returns null for them. A
    // change to what plainText writes for a type must be matched here.
    static const Table table = [] {
        Table characters;
        const QString digits = QStringLiteral("-0123456789");
        characters[minerFieldValueIndex<int>] = digits;
        // charactersOf lowers the letters, so "NaN" is covered by "n" and "a"; a text has to be
        // lower-cased before it is checked against this set.
        characters[minerFieldValueIndex<double>] =
            charactersOf({numberCharacters, QStringLiteral("NaN"), QStringLiteral("-Infinity")});
        characters[minerFieldValueIndex<bool>] =
            charactersOf({QStringLiteral("true"), QStringLiteral("false")});
        characters[minerFieldValueIndex<Hashrate>] =
            charactersOf(textsOfEvery<HrMeasureEnum>([](HrMeasureEnum unit) { return displayText(unit); })
                         << numberCharacters << QStringLiteral(" nan -inf"));
        characters[minerFieldValueIndex<TempRangeDto>] = digits + u'~';
        characters[minerFieldValueIndex<std::chrono::microseconds>] = digits + QStringLiteral(":.");
        characters[minerFieldValueIndex<MinerStateEnum>] = charactersOf(textsOfEvery<MinerStateEnum>(label));
        characters[minerFieldValueIndex<std::vector<FanDto>>] = digits + u' ';
        characters[minerFieldValueIndex<std::vector<ChainStateEnum>>] =
            charactersOf(textsOfEvery<ChainStateEnum>(mark) << QStringLiteral(" "));
        return characters;
    }();
    const std::optional<QString> &characters = table.at(index);
    // The pointer leads into the static table and stays valid until the program ends. An index
    // outside the variant has already thrown in at().
    return characters ? &*characters : nullptr;
}

// Only int, double and Hashrate have such a number; for other types, and for an empty value, the
// result is absent.
std::optional<double> orderNumber(const MinerFieldValue &value)
{
    if (const int *number = std::get_if<int>(&value))
        return *number; // every int is exact as a double
    if (const double *number = std::get_if<double>(&value))
        return *number;
    if (const Hashrate *rate = std::get_if<Hashrate>(&value))
        return rate->absoluteValue(); // as Hashrate::compareTo compares
    return std::nullopt;
}

int compareOrderNumbers(std::optional<double> a, std::optional<double> b)
{
    // An absent number sorts before a present one, and two absent ones are equal.
    if (!a || !b)
        return compareOrdered(a.has_value(), b.has_value());
    return decimal_scale::compare(*a, *b);
}

int compareByDefault(const MinerFieldValue &a, const MinerFieldValue &b)
{
    // Settles absence first, so that an empty value sorts before a present empty text instead of
    // tying with it as plain text.
    if (!hasValue(a) || !hasValue(b))
        return compareOrdered(hasValue(a), hasValue(b));
    if (a.index() == b.index() && orderedByNumber(a.index()))
        return compareOrderNumbers(orderNumber(a), orderNumber(b));
    if (a.index() == b.index()) {
        // std::visit needs a handler for each pair of types, also for unequal ones that the index
        // test above rules out; the generic handler at the end covers those. Its nullopt sends the
        // comparison on to the plain texts.
        const auto natural = Overloaded{
            [](const QString &x, const QString &y) -> std::optional<int> {
                return compareOrdered(QString::compare(x, y), 0);
            },
            [](const DeviceIpAddress &x, const DeviceIpAddress &y) -> std::optional<int> {
                return x.compareTo(y);
            },
            [](const TempRangeDto &x, const TempRangeDto &y) -> std::optional<int> { return x.compareTo(y); },
            [](std::chrono::microseconds x, std::chrono::microseconds y) -> std::optional<int> {
                return compareOrdered(x, y);
            },
            // flags, states and lists have no order of their own
            [](const auto &, const auto &) -> std::optional<int> { return std::nullopt; },
        };
        if (const auto result = std::visit(natural, a, b))
            return *result;
    }
    // Reached by values of different types and by those without an order. As text, "900" sorts
    // after "1200" because '9' is above '1', which is why the fan field brings its own comparator.
    return compareOrdered(QString::compare(plainText(a), plainText(b)), 0);
}

const char *minerFieldValueTypeName(std::size_t index)
{
    // Positions must follow the order of the variant's alternatives. Too many names fail to
    // compile, while too few would leave null pointers at the end.
    static constexpr std::array<const char *, std::variant_size_v<MinerFieldValue>> names{
        "Null",     "String",       "int",      "double",         "bool",         "DeviceIpAddress",
        "Hashrate", "TempRangeDto", "Duration", "MinerStateEnum", "List<FanDto>", "List<ChainStateEnum>"};
    return names.at(index);
}
