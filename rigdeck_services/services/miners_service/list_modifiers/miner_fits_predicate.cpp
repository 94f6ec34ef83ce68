#include "services/miners_service/list_modifiers/miner_fits_predicate.h"

#include "models/miner/miner_field_descriptions.h"
#include "models/miner/miner_field_filters.h"
#include "models/miner/miner_fields.h"
#include "util/overloaded.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

template <typename T>
bool picked(const MinerVariantsFilter<T> &filter, const T &choice)
{
    return std::find(filter.variants.begin(), filter.variants.end(), choice) != filter.variants.end();
}

// A device without choices for the field passes neither way round.
template <typename T>
bool passesVariants(const MinerVariantsFilter<T> &filter, const MinerFields &record)
{
    if constexpr (std::is_same_v<T, QString>) {
        // The one choice of a column's text filter is the display text, read in place.
        if (MinerFieldFilters::choosesDisplayText(filter.field)) {
            QString made;
            const QString &text = MinerFieldDescriptions::describe(filter.field).displayText(record, made);
            return picked(filter, text) == filter.includes;
        }
    }
    const MinerFieldVariantsGetter *getter = MinerFieldFilters::variantsGetter(filter.field);
    if (!getter)
        return false;
    const auto choices = (*getter)(record);
    if (!choices)
        return false;
    const bool anyPicked = std::any_of(choices->begin(), choices->end(), [&](const MinerFieldValue &choice) {
        const T *value = std::get_if<T>(&choice);
        return value && picked(filter, *value);
    });
    return anyPicked == filter.includes;
}

bool passesNumeric(const MinerFilterNumeric &filter, const MinerFields &record)
{
    const MinerFieldValue value = record.getFieldValue(filter.field);
    if (const int *number = std::get_if<int>(&value))
        return comparisonHolds(filter.comparisonType, *number, filter.value);
    if (const double *number = std::get_if<double>(&value))
        return comparisonHolds(filter.comparisonType, *number, filter.value);
    return false;
}

// No filtering value stands for "no value": with `includes` it selects the devices without
// one.
bool passesBool(const MinerFilterBool &filter, const MinerFields &record)
{
    const MinerFieldValue value = record.getFieldValue(filter.field);
    bool equal = false;
    if (const bool *flag = std::get_if<bool>(&value))
        equal = filter.filteringValue == *flag;
    else if (!hasValue(value))
        equal = !filter.filteringValue;
    return equal == filter.includes;
}

char16_t asciiLower(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
}

// How many units at the start of `units` can be passed over unread one by one: whole runs of four
// ASCII units none of which lower-cases to `first`. Read as one 64-bit word per run, four 16-bit
// lanes side by side; the tests hold lane by lane, so the order of the lanes in the word does not
// matter.
qsizetype asciiRunsWithout(const char16_t *units, qsizetype size, char16_t first)
{
    constexpr quint64 lanes = 0x0001000100010001;
    // A letter a to z is the lower case of itself and of its capital, which differ in the bit
    // 0x20 only; any other unit is the lower case of itself alone.
    const bool letter = first >= u'a' && first <= u'z';
    const quint64 fold = letter ? 0x20 * lanes : 0;
    const quint64 wanted = first * lanes;
    qsizetype skipped = 0;
    for (; skipped + 4 <= size; skipped += 4) {
        quint64 word;
        std::memcpy(&word, units + skipped, sizeof(word));
        if (word & (0xFF80 * lanes))
            break; // a unit outside ASCII
        const quint64 difference = (word | fold) ^ wanted;
        if ((difference - lanes) & ~difference & (0x8000 * lanes))
            break; // a lane equal to `first`: where a match may start
    }
    return skipped;
}

// Whether `text`, lower-cased, holds the non-empty `lowered`, read up to its first unit outside
// ASCII: found before it, or not found in an ASCII text; none otherwise. Qt's case-blind search
// folds every unit through the Unicode tables, which over a large list would take most of the
// search's time.
std::optional<bool> containsInAscii(QStringView text, QStringView lowered)
{
    const char16_t first = lowered[0].unicode();
    const qsizetype last = text.size() - lowered.size();
    for (qsizetype i = 0;; ++i) {
        i += asciiRunsWithout(text.utf16() + i, text.size() - i, first);
        if (i == text.size())
            return false;
        const char16_t unit = text[i].unicode();
        if (unit >= 0x80)
            return std::nullopt;
        if (i > last || asciiLower(unit) != first)
            continue;
        qsizetype matched = 1;
        while (matched < lowered.size() &&
               asciiLower(text[i + matched].unicode()) == lowered[matched].unicode())
            ++matched;
        if (matched == lowered.size())
            return true;
    }
}

} // namespace

// A device must pass every filter, so the order they are tried in does not change the
// outcome; the cheap ones go first to spare the others.
MinerFitsPredicate::MinerFitsPredicate(const MinerListModifiers &modifiers)
{
    for (const auto &[field, filter] : modifiers.filters()) {
        _filters.push_back(&filter);
        const MinerFieldDescription &description = MinerFieldDescriptions::describe(field);
        if (std::holds_alternative<MinerFilterString>(filter.kind()) &&
            MinerFieldFilters::choosesDisplayText(field) && description.displaysStoredText())
            _filteredTextFields.push_back(&description);
    }
    std::stable_partition(_filters.begin(), _filters.end(), [](const MinerFilter *filter) {
        return std::holds_alternative<MinerFilterNumeric>(filter->kind()) ||
               std::holds_alternative<MinerFilterBool>(filter->kind());
    });
    if (modifiers.search() && !modifiers.search()->isEmpty()) {
        _search = modifiers.search()->toLower();
        for (const auto &[member, name] : EnumNames<MinerFieldEnum>::table) {
            const MinerFieldDescription &field = MinerFieldDescriptions::describe(member);
            if (field.mayShow(*_search))
                (field.displaysStoredText() ? _storedTextFields : _madeTextFields).push_back(&field);
        }
    }
}

bool MinerFitsPredicate::operator()(const MinerFields &record) const
{
    for (const MinerFilter *filter : _filters)
        if (!passesFilter(*filter, record))
            return false;
    return !_search || matchesSearch(record);
}

void MinerFitsPredicate::prefetchFilterTexts(const MinerFields &record) const
{
    for (const MinerFieldDescription *field : _filteredTextFields)
        if (const QString *text = field->storedText(record))
            __builtin_prefetch(text->constData());
}

bool MinerFitsPredicate::passesFilter(const MinerFilter &filter, const MinerFields &record) const
{
    return std::visit(Overloaded{
                          [&](const MinerFilterNumeric &numeric) { return passesNumeric(numeric, record); },
                          [&](const MinerFilterBool &flag) { return passesBool(flag, record); },
                          [&](const auto &variants) { return passesVariants(variants, record); },
                      },
                      filter.kind());
}

// The search looks into the record's text form: every field's display text, "--" left
// empty, joined by "|". A search text without "|" can only match inside one field's text, so
// the fields are looked at one by one until one matches, without building the whole text, and
// only those whose texts can hold each character of the search text.
bool MinerFitsPredicate::matchesSearch(const MinerFields &record) const
{
    if (_search->contains(QLatin1Char('|')))
        return record.toString().toLower().contains(*_search);
    const auto matches = [&](const QString &text) {
        return text != MinerFieldDescription::noValueText && containsSearch(text);
    };
    // Each stored text lies apart from the others in memory, and reading one mostly waits for
    // memory: all are asked for before the first is read, so that the waits overlap.
    std::array<const QString *, minerFieldCount> stored;
    std::size_t count = 0;
    for (const MinerFieldDescription *field : _storedTextFields)
        if (const QString *text = field->storedText(record)) {
            __builtin_prefetch(text->constData());
            stored[count++] = text;
        }
    if (std::any_of(stored.begin(), stored.begin() + count,
                    [&](const QString *text) { return matches(*text); }))
        return true;
    return std::any_of(
        _madeTextFields.begin(), _madeTextFields.end(),
        [&](const MinerFieldDescription *field) { return matches(field->displayValue(record)); });
}

// Lower-casing ASCII only maps A to Z, so up to the first unit outside ASCII the lower-cased
// search text is looked for with A to Z folded as they are met, without a lower-cased copy;
// a text with other units and no match before them is lower-cased whole.
bool MinerFitsPredicate::containsSearch(const QString &text) const
{
    if (const std::optional<bool> found = containsInAscii(text, *_search))
        return *found;
    return text.toLower().contains(*_search);
}
