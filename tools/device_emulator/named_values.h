#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The options that name one of a set of values (a misbehaviour, a quirk) read and list them
// from one table of value and name each.
template <typename Table>
auto valueByName(const Table &table, const QString &name)
    -> std::optional<typename Table::value_type::first_type>
{
    for (const auto &[value, text] : table) {
        if (name == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

template <typename Table>
QStringList valueNames(const Table &table)
{
    QStringList names;
    for (const auto &entry : table)
        names << QString::fromLatin1(entry.second);
    return names;
}
