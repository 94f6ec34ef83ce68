#include "commands/clone_settings_sections.h"

#include <QStringList>
#include <array>
#include <vector>

namespace clone_settings_sections {

namespace {

struct Section {
    QChar letter;
    std::vector<const char *> paths;
};

const std::array<Section, 5> sectionPaths{{
    {QLatin1Char('g'), {"ui", "layout", "regional"}},
    {QLatin1Char('c'), {"miner.cooling"}},
    {QLatin1Char('p'), {"miner.overclock"}},
    {QLatin1Char('a'), {"miner.misc"}},
    {QLatin1Char('f'), {"miner.devfee", "miner.hotel_fee"}},
}};

// Never cloned: they identify the source device or hold its secrets.
const std::array<const char *, 6> deviceOwnPaths{"network",   "password",    "boot",
                                                 "ui.consts", "miner.pools", "miner.overclock.chains"};

// Removes the value at a dotted path of nested objects; a path that does not lead to one
// removes nothing.
void removePath(Json &json, const char *path)
{
    const QStringList keys = QString::fromLatin1(path).split(QLatin1Char('.'));
    Json *object = &json;
    for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
        const std::string key = keys[i].toStdString();
        if (!object->is_object() || !object->contains(key))
            return;
        object = &(*object)[key];
    }
    if (object->is_object())
        object->erase(keys.back().toStdString());
}

} // namespace

Json trim(Json settings, const QString &sections)
{
    for (const char *path : deviceOwnPaths)
        removePath(settings, path);
    for (const auto &section : sectionPaths)
        if (!sections.contains(section.letter))
            for (const char *path : section.paths)
                removePath(settings, path);
    return settings;
}

} // namespace clone_settings_sections
