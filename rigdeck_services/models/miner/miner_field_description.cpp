/*
 * Produces the texts of a field through a chain of fallbacks: csvValue() tries the CSV getter,
 * then displayValue(), which tries the display getter, then the value's plain text, then "--".
 * displayText() gives the same text but bypasses the chain when the record's stored text can be
 * read in place.
 */
#include "models/miner/miner_field_description.h"

#include <algorithm>

// Leaves _ordersByNumber and _storedText at their defaults; of() and ofStoredText() set them on
// the finished description.
MinerFieldDescription::MinerFieldDescription(MinerFieldEnum field, std::size_t valueType,
                                             ValueGetter valueGetter, TextGetter display, TextGetter csv,
                                             Comparator comparator, std::optional<QString> characters)
    : _field(field), _valueType(valueType), _valueGetter(std::move(valueGetter)),
      _displayGetter(std::move(display)), _csvGetter(std::move(csv)), _comparator(std::move(comparator)),
      _characters(std::move(characters))
{ }

MinerFieldDescription MinerFieldDescription::empty(MinerFieldEnum field)
{
    // Its one text is "--", which a search leaves out: no character of a search is in it.
    return of<QString>(field, [](const MinerFields &) { return QString(noValueText); },
                       {.characters = QString()});
}

QString MinerFieldDescription::displayValue(const MinerFields &fields) const
{
    if (_displayGetter)
        if (auto text = _displayGetter(fields))
            return *text;
    const MinerFieldValue fieldValue = value(fields);
    return hasValue(fieldValue) ? plainText(fieldValue) : QString(noValueText);
}

// The result may refer into the record or to `made`, so it must not be used after either is
// changed or destroyed.
const QString &MinerFieldDescription::displayText(const MinerFields &fields, QString &made) const
{
    if (displaysStoredText()) {
        static const QString absent(noValueText);
        const QString *text = storedText(fields);
        return text ? *text : absent;
    }
    made = displayValue(fields);
    return made;
}

bool MinerFieldDescription::mayShow(QStringView lowered) const
{
    // True only means possible. With the characters "0123456789." a search for "12a" fails at the
    // "a", while an empty search passes.
    return !_characters || std::all_of(lowered.begin(), lowered.end(),
                                       [&](QChar unit) { return _characters->contains(unit); });
}

QString MinerFieldDescription::csvValue(const MinerFields &fields) const
{
    std::optional<QString> text;
    if (_csvGetter)
        text = _csvGetter(fields);
    if (!text)
        text = displayValue(fields);
    // "1,234.5" is written as "1234.5", whichever getter it came from.
    return text->remove(QLatin1Char(','));
}

QString MinerFieldDescription::debugText() const
{
    return QStringLiteral("MinerFieldDescription<%1>(%2)")
        .arg(QString::fromLatin1(minerFieldValueTypeName(_valueType)), enumNameText(_field));
}
