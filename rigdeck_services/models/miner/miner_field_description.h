#pragma once

#include "models/miner/miner_field_enum.h"
#include "models/miner/miner_field_value.h"

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

class MinerFields;

// Optional parts of a field description with values of type T.
template <typename T>
struct MinerFieldGetters {
    std::function<std::optional<QString>(const MinerFields &)> display;
    std::function<std::optional<QString>(const MinerFields &)> csv;
    // Replaces the default order; sees absent values too.
    std::function<int(const std::optional<T> &, const std::optional<T> &)> compare;
    // Every character, lower-cased, that the field's display texts can hold, when they are made
    // of a few that its value type does not tell (a date, a duration in words); see
    // MinerFieldDescription::mayShow.
    std::optional<QString> characters;
};

// How one field of a device record is read, shown, written to CSV and compared. The value
// type is fixed per field; the description hands values out as MinerFieldValue.
class MinerFieldDescription {
public:
    // What a field without a value shows; the record's text form and the search leave it out.
    static constexpr QLatin1String noValueText{"--"};

    using ValueGetter = std::function<MinerFieldValue(const MinerFields &)>;
    using TextGetter = std::function<std::optional<QString>(const MinerFields &)>;
    using Comparator = std::function<int(const MinerFieldValue &, const MinerFieldValue &)>;
    // The text a record keeps for the field, read in place; null when the record has none.
    using StoredText = std::function<const QString *(const MinerFields &)>;

    template <typename T>
    static MinerFieldDescription of(MinerFieldEnum field,
                                    std::function<std::optional<T>(const MinerFields &)> value,
                                    MinerFieldGetters<T> getters = {})
    {
        ValueGetter erased = [value = std::move(value)](const MinerFields &fields) -> MinerFieldValue {
            auto typed = value(fields);
            if (!typed)
                return {};
            return MinerFieldValue(std::in_place_type<T>, std::move(*typed));
        };
        Comparator comparator = [field, compare = std::move(getters.compare)](const MinerFieldValue &a,
                                                                              const MinerFieldValue &b) {
            checkType<T>(field, a);
            checkType<T>(field, b);
            return compare ? compare(typed<T>(a), typed<T>(b)) : compareByDefault(a, b);
        };
        // A display getter may write any text, unless the table says what it writes.
        if (!getters.characters && !getters.display)
            if (const QString *characters = plainTextCharacters(minerFieldValueIndex<T>))
                getters.characters = *characters;
        const bool ordersByNumber = !getters.compare && orderedByNumber(minerFieldValueIndex<T>);
        MinerFieldDescription description(field, minerFieldValueIndex<T>, std::move(erased),
                                          std::move(getters.display), std::move(getters.csv),
                                          std::move(comparator), std::move(getters.characters));
        description._ordersByNumber = ordersByNumber;
        return description;
    }

    // A field whose value is a text the record keeps, which it shows as it is.
    static MinerFieldDescription ofStoredText(MinerFieldEnum field, StoredText text,
                                              MinerFieldGetters<QString> getters = {})
    {
        auto description = of<QString>(
            field,
            [text](const MinerFields &fields) -> std::optional<QString> {
                if (const QString *stored = text(fields))
                    return *stored;
                return std::nullopt;
            },
            std::move(getters));
        description._storedText = std::move(text);
        return description;
    }

    // A field without an entry in the table: its value is always the text noValueText.
    static MinerFieldDescription empty(MinerFieldEnum field);

    MinerFieldEnum field() const { return _field; }

    MinerFieldValue value(const MinerFields &fields) const { return _valueGetter(fields); }
    // The display getter's text, else the value's own text, else noValueText.
    QString displayValue(const MinerFields &fields) const;
    // Whether the display text is the stored text itself (storedText), which costs neither a
    // copy nor formatting.
    bool displaysStoredText() const { return _storedText && !_displayGetter; }
    // displayValue, read in place when the field shows its stored text, else made into `made`:
    // what looks at many records' texts copies none it need not.
    const QString &displayText(const MinerFields &fields, QString &made) const;
    // The stored text of a field made by ofStoredText, null without one.
    const QString *storedText(const MinerFields &fields) const
    {
        return _storedText ? _storedText(fields) : nullptr;
    }
    // Whether a display text of the field may hold `lowered`, a lower-cased text: false when
    // `lowered` has a character that no display text of the field has, so that a search need
    // not make the field's text to know it is not there. "--" of an absent value is not counted:
    // the search leaves it out.
    bool mayShow(QStringView lowered) const;
    // The CSV getter's text, else the display text; without commas, which would split the cell.
    QString csvValue(const MinerFields &fields) const;
    // Both values must be of the field's type or absent; anything else throws
    // std::invalid_argument.
    const Comparator &comparator() const { return _comparator; }
    // Whether the comparator is compareByDefault on values ordered by number (orderNumber), so
    // that comparing the values' numbers gives its order.
    bool ordersByNumber() const { return _ordersByNumber; }

    // "MinerFieldDescription<Hashrate>(hashrate)"
    QString debugText() const;

private:
    MinerFieldDescription(MinerFieldEnum field, std::size_t valueType, ValueGetter valueGetter,
                          TextGetter display, TextGetter csv, Comparator comparator,
                          std::optional<QString> characters);

    template <typename T>
    static std::optional<T> typed(const MinerFieldValue &value)
    {
        if (const T *typedValue = std::get_if<T>(&value))
            return *typedValue;
        return std::nullopt;
    }

    template <typename T>
    static void checkType(MinerFieldEnum field, const MinerFieldValue &value)
    {
        if (hasValue(value) && !std::holds_alternative<T>(value))
            throw std::invalid_argument(std::string("a value of another type compared as field ") +
                                        enumName(field));
    }

    MinerFieldEnum _field;
    std::size_t _valueType;
    ValueGetter _valueGetter;
    TextGetter _displayGetter;
    TextGetter _csvGetter;
    Comparator _comparator;
    bool _ordersByNumber = false;
    StoredText _storedText;
    // Every character its display texts can hold; absent when they can hold any.
    std::optional<QString> _characters;
};
