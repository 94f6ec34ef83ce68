#include "models/miner/miner_field_description.h"

MinerFieldDescription::MinerFieldDescription(MinerFieldEnum field, std::size_t valueType,
                                             ValueGetter valueGetter, TextGetter display, TextGetter csv,
                                             Comparator comparator)
    : _field(field), _valueType(valueType), _valueGetter(std::move(valueGetter)),
      _displayGetter(std::move(display)), _csvGetter(std::move(csv)), _comparator(std::move(comparator))
{ }

MinerFieldDescription MinerFieldDescription::empty(MinerFieldEnum field)
{
    return of<QString>(field, [](const MinerFields &) { return QString(noValueText); });
}

QString MinerFieldDescription::displayValue(const MinerFields &fields) const
{
    if (_displayGetter)
        if (auto text = _displayGetter(fields))
            return *text;
    const MinerFieldValue fieldValue = value(fields);
    return hasValue(fieldValue) ? plainText(fieldValue) : QString(noValueText);
}

QString MinerFieldDescription::csvValue(const MinerFields &fields) const
{
    std::optional<QString> text;
    if (_csvGetter)
        text = _csvGetter(fields);
    if (!text)
        text = displayValue(fields);
    return text->remove(QLatin1Char(','));
}

QString MinerFieldDescription::debugText() const
{
    return QStringLiteral("MinerFieldDescription<%1>(%2)")
        .arg(QString::fromLatin1(minerFieldValueTypeName(_valueType)), enumNameText(_field));
}
