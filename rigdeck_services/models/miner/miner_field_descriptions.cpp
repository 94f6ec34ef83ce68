/*
 * Supplies one description per device record field: how to read its value, show it, export it and
 * order it. The small helpers first make readers, either copying a value out of the record or
 * pointing at a text inside it, and comparators for values that need a special order. buildTable
 * pairs these with enum members, and fieldDescriptions keys the result by field. The first call of
 * describe copies that map into a vector indexed by the enum's number, so later lookups are a
 * plain array access. Both tables are function-local statics, which C++ initialises once even when
 * several threads arrive together.
 */
#include "models/miner/miner_field_descriptions.h"

#include "extensions/duration_extensions.h"
#include "models/common/decimal_scale.h"
#include "models/miner/miner_fields.h"
#include "models/miner/pool_worker_name.h"
#include "util/dart_text.h"

#include <algorithm>
#include <array>

namespace {

using F = MinerFieldEnum;
using Description = MinerFieldDescription;

// An empty optional means the record holds no value for the field, which the comparators can tell
// apart from a present zero or an empty text.
template <typename T>
using Getter = std::function<std::optional<T>(const MinerFields &)>;

// Comparators of the fields whose values have no fitting order of their own.

// Absent first, then by the value's number: false < true, states in the order of their enum.
template <typename T>
int numberOrder(const std::optional<T> &a, const std::optional<T> &b)
{
    // An absent flag ranks -1, false 0 and true 1, so absent and false never tie.
    const auto rank = [](const std::optional<T> &value) { return value ? static_cast<int>(*value) : -1; };
    return compareOrdered(rank(a), rank(b));
}

// Presets named by their power compare as numbers (3250 after 1500); a name that is no
// number counts as 0, no preset as -1.
int presetOrder(const std::optional<QString> &a, const std::optional<QString> &b)
{
    // Two different names that are no numbers both rank 0 and so compare equal; their relative
    // place is then up to the caller's sort.
    const auto rank = [](const std::optional<QString> &preset) {
        return preset ? dart_text::doubleTryParse(*preset).value_or(0) : -1.0;
    };
    return decimal_scale::compare(rank(a), rank(b));
}

// An absent text is read as an empty one, so the two tie, as do "Rig1" and "rig1".
int caseInsensitiveOrder(const std::optional<QString> &a, const std::optional<QString> &b)
{
    // QString::compare promises only the sign of its result, not its size, so the result is
    // compared with 0 instead of being returned as it is.
    return compareOrdered(QString::compare(a.value_or(QString()).toLower(), b.value_or(QString()).toLower()),
                          0);
}

// Models by their names as the list shows them, before the first "#" tag, then by the whole text
// (the tags). Whole texts alone put "Antminer S19 XP#Stock" before "Antminer S19#Stock", since
// a blank sorts below "#", while the list shows "Antminer S19 XP" before "Antminer S19".
int modelOrder(const std::optional<QString> &a, const std::optional<QString> &b)
{
    // Must come before the dereferences below. false sorts before true, so a missing model goes
    // first, and two missing ones are equal.
    if (!a || !b)
        return compareOrdered(a.has_value(), b.has_value());
    // Returns a view into the model text without copying it, so it may be used only while that
    // text lives. A model without "#" is all name.
    const auto name = [](const QString &model) {
        const qsizetype tag = model.indexOf(QLatin1Char('#'));
        return tag < 0 ? QStringView(model) : QStringView(model).first(tag);
    };
    // "M30#a" and "M30#b" share the name "M30", so byName is 0 and the whole texts decide. "M30"
    // against "M30#a" also ties by name, and the shorter whole text goes first.
    const int byName = name(*a).compare(name(*b));
    return compareOrdered(byName != 0 ? byName : QString::compare(*a, *b), 0);
}

// The chains' state indexes read as the decimal digits of one number, first chain first:
// [mining, failure, initializing] is 130. No chain data is -1, no chain 0.
int chainStatusOrder(const std::optional<std::vector<ChainStateEnum>> &a,
                     const std::optional<std::vector<ChainStateEnum>> &b)
{
    // A qint64 holds any number of 18 decimal digits, so a list of up to 18 chains with one-digit
    // states fits.
    const auto rank = [](const std::optional<std::vector<ChainStateEnum>> &chains) -> qint64 {
        if (!chains)
            return -1;
        qint64 number = 0;
        // For the states 1, 3, 0 the number grows from 1 to 13 to 130. A longer list usually wins
        // over a shorter one: a single 3 ranks below 1, 1, which makes 11.
        for (ChainStateEnum chain : *chains)
            number = number * 10 + static_cast<int>(chain);
        return number;
    };
    return compareOrdered(rank(a), rank(b));
}

// By the fastest fan; no fans count as 0 rpm.
int fanOrder(const std::optional<std::vector<FanDto>> &a, const std::optional<std::vector<FanDto>> &b)
{
    // Absent fans, an empty list and fans that all stand still give 0 and tie. Speeds of 5400,
    // 6000 and 5800 give 6000.
    const auto fastest = [](const std::optional<std::vector<FanDto>> &fans) {
        int rpm = 0;
        // value_or returns a temporary vector, which the range-based loop keeps alive until it
        // ends.
        for (const FanDto &fan : fans.value_or(std::vector<FanDto>()))
            rpm = std::max(rpm, fan.rpm);
        return rpm;
    };
    return compareOrdered(fastest(a), fastest(b));
}

// Value getters shared by several fields.

template <typename T>
Getter<T> member(std::optional<T> MinerFields::*field)
{
    // The pointer to member is captured by value, so the getter may outlive this call. Each read
    // copies the optional out of the record.
    return [field](const MinerFields &fields) { return fields.*field; };
}

// Board k (from 1) of a temperature range, when the range has that many boards.
Getter<TempRangeDto> plate(std::optional<TempRangeDto> MinerFields::*field, std::size_t k)
{
    return [field, k](const MinerFields &fields) -> std::optional<TempRangeDto> {
        const auto &range = fields.*field;
        // Tested before the index is used: with three boards, k = 4 gives no value. k must be at
        // least 1, because k - 1 is unsigned and would wrap round from 0.
        if (!range || range->plates.size() < k)
            return std::nullopt;
        return range->plates[k - 1];
    };
}

// Texts the record keeps, read in place.

Description::StoredText recordText(std::optional<QString> MinerFields::*field)
{
    // The pointer leads into the record itself, so it is valid only while that record lives and
    // keeps the text unchanged. Null stands for an absent text.
    return [field](const MinerFields &fields) { return fields.*field ? &*(fields.*field) : nullptr; };
}

// A text of pool slot k (from 1), when the record has that many pools.
Description::StoredText poolText(std::size_t k, QString MinerPool::*part)
{
    // The pool's texts are plain strings, not optionals, so a slot that exists gives a non-null
    // pointer even when its text is empty. The written return type lets the lambda return both
    // nullptr and an address.
    return [k, part](const MinerFields &fields) -> const QString * {
        if (!fields.pools || fields.pools->size() < k)
            return nullptr;
        return &((*fields.pools)[k - 1].*part);
    };
}

// The text can be missing at two levels, the whole firmware part or the single text in it; both
// give null. Otherwise the pointer leads into the record.
Description::StoredText firmwareText(std::optional<QString> FirmwareDto::*part)
{
    return [part](const MinerFields &fields) -> const QString * {
        if (!fields.firmware)
            return nullptr;
        const std::optional<QString> &text = (*fields.firmware).*part;
        return text ? &*text : nullptr;
    };
}

template <typename T>
Getter<T> hotelFeePart(T MinerHotelFee::*part)
{
    // The fee's parts are plain values, so absence comes from the whole hotelFee alone. Without
    // the written return type the two returns would deduce different types and not compile.
    return [part](const MinerFields &fields) -> std::optional<T> {
        if (!fields.hotelFee)
            return std::nullopt;
        return (*fields.hotelFee).*part;
    };
}

// Null only when the record has no hotelFee; an empty text in an existing one still counts as
// present.
Description::StoredText hotelFeeText(QString MinerHotelFee::*part)
{
    return
        [part](const MinerFields &fields) { return fields.hotelFee ? &((*fields.hotelFee).*part) : nullptr; };
}

// The model the device reported, else its family's name; read in place.
const QString *modelText(const MinerFields &fields)
{
    // Callers get a pointer, so the fallback names must outlive the call; the static array holds
    // them ready-made. It has as many slots as the enum has names and is indexed by the vendor's
    // number, so those numbers must run from 0 without gaps.
    static const std::array<QString, EnumNames<FirmwareVendorEnum>::table.size()> familyNames = [] {
        std::array<QString, EnumNames<FirmwareVendorEnum>::table.size()> names;
        for (const auto &[vendor, name] : EnumNames<FirmwareVendorEnum>::table)
            names[static_cast<std::size_t>(vendor)] = displayName(vendor);
        return names;
    }();
    // Never null, which is why the CSV getter of the model field dereferences the result
    // unchecked. A reported but empty model is returned as it is, without falling back to the
    // family.
    return fields.model ? &*fields.model : &familyNames[static_cast<std::size_t>(fields.type())];
}

// The build date in UTC without fraction and zone letter: "2024-02-28 01:02:03".
std::optional<QString> buildDate(const MinerFields &fields)
{
    if (!fields.firmware || !fields.firmware->created)
        return std::nullopt;
    // Written digit by digit: the search formats this for every device of a large list, and
    // pattern or printf formatting costs several times as much.
    const QDateTime utc = fields.firmware->created->toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    // The buffer below has room for four year digits only, so a year such as 12024 goes through
    // Qt's slower formatting.
    if (date.year() < 0 || date.year() > 9999)
        return utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Only digit positions are overwritten, so the separators at 4, 7, 10, 13 and 16 stay as
    // written here.
    char text[] = "0000-00-00 00:00:00";
    // Fills from the last digit to the left, which pads with zeros: put(5, 2, 2) writes '2' at
    // position 6, then '0' at position 5, giving "02".
    const auto put = [&text](int position, int value, int digits) {
        for (int i = position + digits - 1; i >= position; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, date.year(), 4);
    put(5, date.month(), 2);
    put(8, date.day(), 2);
    put(11, time.hour(), 2);
    put(14, time.minute(), 2);
    put(17, time.second(), 2);
    // sizeof counts the closing zero byte too; without the - 1 the text would have 20 characters
    // instead of 19.
    return QString::fromLatin1(text, sizeof(text) - 1);
}

// Only the first pool counts here, while the filter choices for the same field are cut from each
// of the pools. The emptiness test is needed because front() on an empty vector is undefined.
std::optional<QString> poolAccount(const MinerFields &fields)
{
    if (!fields.pools || fields.pools->empty())
        return std::nullopt;
    return workerAccount(fields.pools->front().worker);
}

std::optional<QString> hasPicsText(const MinerFields &fields)
{
    // An unknown flag shows as an empty text, not as nullopt, so the getter always supplies a text
    // itself.
    if (!fields.hasPics)
        return QString();
    return *fields.hasPics ? QStringLiteral("+") : QStringLiteral("-");
}

// A list shows its items as the value's own text; an empty one shows a placeholder.
template <typename T>
MinerFieldDescription::TextGetter placeholderWhenEmpty(Getter<std::vector<T>> list, QLatin1String placeholder)
{
    // nullopt here leaves the field to its value's own text, while an absent or empty list is
    // replaced by the placeholder. The list is read, and copied, once more just for this test.
    return [list, placeholder](const MinerFields &fields) -> std::optional<QString> {
        const auto items = list(fields);
        if (!items || items->empty())
            return QString(placeholder);
        return std::nullopt;
    };
}

// The characters of a field that shows the plain text of its T values or `placeholder`.
template <typename T>
QString charactersOf(QString placeholder)
{
    // The pointer is dereferenced unchecked, so T must be a type that has an entry in
    // plainTextCharacters, as both list types used below do; QString has none. Characters may
    // occur twice in the result, for example "-" for the fans.
    return *plainTextCharacters(minerFieldValueIndex<T>) + placeholder;
}

// Fans sit inside the cooling part. A missing part gives no value, one with no fans an empty list;
// both show the placeholder and tie in fanOrder.
Getter<std::vector<FanDto>> fanList()
{
    return [](const MinerFields &fields) -> std::optional<std::vector<FanDto>> {
        if (!fields.cooling)
            return std::nullopt;
        return fields.cooling->fans;
    };
}

std::vector<Description> buildTable()
{
    // These sets fill in nothing but the comparator and are shared by the fields that need no
    // other special treatment. Fields that also have their own display build their set in place.
    const MinerFieldGetters<QString> presets{.compare = presetOrder};
    const MinerFieldGetters<QString> workers{.compare = caseInsensitiveOrder};
    const MinerFieldGetters<bool> flags{.compare = numberOrder<bool>};
    return {
        Description::of<DeviceIpAddress>(F::ip, [](const MinerFields &m) { return m.ip(); }),
        Description::ofStoredText(F::mac, recordText(&MinerFields::mac)),
        Description::of<int>(F::range, [](const MinerFields &m) { return m.range; }),
        Description::of(
            F::hasPics, member(&MinerFields::hasPics),
            {.display = hasPicsText, .compare = numberOrder<bool>, .characters = QStringLiteral("+-")}),
        Description::ofStoredText(
            F::model, modelText,
            {.csv =
                 [](const MinerFields &m) {
                     // Works on a copy, because replace changes its string and modelText points
                     // into the record or the shared family names. "Antminer S19#Stock" is
                     // exported as "Antminer S19 Stock".
                     return QString(*modelText(m)).replace(QLatin1Char('#'), QLatin1Char(' '));
                 },
             .compare = modelOrder}),
        Description::ofStoredText(F::serial, recordText(&MinerFields::serial)),
        Description::of(F::hashrate, member(&MinerFields::hashrate)),
        Description::of(F::instantHashrate, member(&MinerFields::instantHashrate)),
        // In GH/s as the difference comes, not normalised; 0 without both rates.
        Description::of<Hashrate>(F::hashrateDelta,
                                  [](const MinerFields &m) {
                                      // Negative when the instant rate is the higher one: 95
                                      // against 100 gives -5.
                                      if (m.hashrate && m.instantHashrate)
                                          return *m.hashrate - *m.instantHashrate;
                                      // Zero instead of no value, so devices lacking a rate sort
                                      // together with those whose two rates are equal.
                                      return Hashrate::zero();
                                  }),
        Description::of(F::power, member(&MinerFields::power)),
        Description::of(F::chipTemp, member(&MinerFields::chipTemp)),
        Description::of(F::chipTempBoard1, plate(&MinerFields::chipTemp, 1)),
        Description::of(F::chipTempBoard2, plate(&MinerFields::chipTemp, 2)),
        Description::of(F::chipTempBoard3, plate(&MinerFields::chipTemp, 3)),
        Description::of(F::chipTempBoard4, plate(&MinerFields::chipTemp, 4)),
        Description::of(F::boardTemp, member(&MinerFields::boardTemp)),
        Description::of(F::boardTempBoard1, plate(&MinerFields::boardTemp, 1)),
        Description::of(F::boardTempBoard2, plate(&MinerFields::boardTemp, 2)),
        Description::of(F::boardTempBoard3, plate(&MinerFields::boardTemp, 3)),
        Description::of(F::boardTempBoard4, plate(&MinerFields::boardTemp, 4)),
        Description::of(F::fanSpeed, fanList(),
                        {.display = placeholderWhenEmpty(fanList(), QLatin1String("---- ---- ---- ----")),
                         .compare = fanOrder,
                         .characters = charactersOf<std::vector<FanDto>>(QStringLiteral("- "))}),
        Description::ofStoredText(F::minerPreset, recordText(&MinerFields::minerPreset), presets),
        Description::ofStoredText(F::currentPreset, recordText(&MinerFields::currentPreset), presets),
        Description::ofStoredText(F::minPreset, recordText(&MinerFields::minPreset), presets),
        Description::ofStoredText(F::topPreset, recordText(&MinerFields::topPreset), presets),
        Description::ofStoredText(F::firmware, firmwareText(&FirmwareDto::version)),
        Description::ofStoredText(F::firmwareBuildName, firmwareText(&FirmwareDto::name)),
        Description::of<QString>(F::firmwareBuildDate, buildDate,
                                 {.characters = QStringLiteral("0123456789-: ")}),
        Description::ofStoredText(F::platform, recordText(&MinerFields::platform)),
        Description::ofStoredText(F::installType, firmwareText(&FirmwareDto::installType)),
        Description::of(F::uptime, member(&MinerFields::uptime),
                        {.display = [](const MinerFields &m) -> std::optional<QString> {
                             if (!m.uptime)
                                 return std::nullopt;
                             // Replaces the text that plainText would give for a duration, so the
                             // character set below has to cover toUserString's output instead.
                             return toUserString(*m.uptime);
                         },
                         .characters = QStringLiteral("-0123456789 days,:")}),
        Description::of<bool>(
            F::lockState, [](const MinerFields &m) { return m.unlocked; }, flags),
        Description::of(
            F::chainStatus, member(&MinerFields::chainState),
            {.display = placeholderWhenEmpty(member(&MinerFields::chainState), Description::noValueText),
             .compare = chainStatusOrder,
             .characters = charactersOf<std::vector<ChainStateEnum>>(Description::noValueText)}),
        Description::ofStoredText(F::chainSerials, recordText(&MinerFields::chainSerials)),
        Description::ofStoredText(F::chainModels, recordText(&MinerFields::chainModels)),
        Description::ofStoredText(F::psuModel, recordText(&MinerFields::psuModel)),
        Description::ofStoredText(F::psuSerial, recordText(&MinerFields::psuSerial)),
        Description::of<MinerStateEnum>(F::minerStatus, [](const MinerFields &m) { return m.minerStatus(); },
                                        {.compare = numberOrder<MinerStateEnum>}),
        Description::ofStoredText(F::pool1url, poolText(1, &MinerPool::url)),
        Description::ofStoredText(F::pool1worker, poolText(1, &MinerPool::worker), workers),
        Description::ofStoredText(F::pool2url, poolText(2, &MinerPool::url)),
        Description::ofStoredText(F::pool2worker, poolText(2, &MinerPool::worker), workers),
        Description::ofStoredText(F::pool3url, poolText(3, &MinerPool::url)),
        Description::ofStoredText(F::pool3worker, poolText(3, &MinerPool::worker), workers),
        Description::of<QString>(F::hotelFeeEnabled,
                                 [](const MinerFields &m) -> std::optional<QString> {
                                     // The presence of hotelFee alone decides; the text is a
                                     // constant, and nothing inside the fee is read.
                                     if (!m.hotelFee)
                                         return std::nullopt;
                                     return QStringLiteral("enabled");
                                 },
                                 {.characters = QStringLiteral("enabled")}),
        Description::ofStoredText(F::hotelFeeUrl, hotelFeeText(&MinerHotelFee::url)),
        Description::ofStoredText(F::hotelFeeWorker, hotelFeeText(&MinerHotelFee::worker), workers),
        Description::of(F::hotelFeePercent, hotelFeePart(&MinerHotelFee::percent)),
        Description::of(F::defFeeOnline, member(&MinerFields::devFeeOnline), flags),
        Description::of<QString>(F::poolAccount, poolAccount),
    };
}

} // namespace

const std::map<MinerFieldEnum, MinerFieldDescription> &MinerFieldDescriptions::fieldDescriptions()
{
    static const std::map<MinerFieldEnum, MinerFieldDescription> table = [] {
        std::map<MinerFieldEnum, MinerFieldDescription> byField;
        // The descriptions can be moved because buildTable returns a temporary vector that is used
        // only here. emplace keeps the first entry for a key, so a second one for the same field
        // in buildTable would be dropped silently.
        for (Description &description : buildTable())
            byField.emplace(description.field(), std::move(description));
        return byField;
    }();
    return table;
}

const MinerFieldDescription &MinerFieldDescriptions::describe(MinerFieldEnum field)
{
    static const std::vector<MinerFieldDescription> everyField = [] {
        std::vector<MinerFieldDescription> all;
        // The vector is filled in the order of the names table but read by enum number, so both
        // orders must agree. poolWorker and coolingMode, numbers 50 and 51, get empty
        // descriptions, which keeps the positions without gaps.
        for (const auto &[member, name] : EnumNames<MinerFieldEnum>::table) {
            const auto entry = fieldDescriptions().find(member);
            all.push_back(entry != fieldDescriptions().end() ? entry->second
                                                             : MinerFieldDescription::empty(member));
        }
        return all;
    }();
    // at() throws std::out_of_range for a number beyond the last field instead of reading past the
    // vector.
    return everyField.at(static_cast<std::size_t>(field));
}
