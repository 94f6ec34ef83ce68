/*
 * Holds the one list of families and finds them by name, translating older names first; the model
 * code helper stands apart from both.
 */
#include "families/family_table.h"

#include <array>
#include <utility>

const std::vector<const Family *> &familyTable()
{
    static const std::vector<const Family *> table{
        &bitmainFamily(),  &microBtFamily(), &canaanFamily(),    &luxorFamily(),     &braiinsFamily(),
        &auradineFamily(), &kelvoFamily(),   &basicAuthFamily(), &webServerFamily(),
    };
    return table;
}

namespace {

// The names fleet files written before the families took their enum names still use.
const auto formerNames = std::to_array<std::pair<const char *, const char *>>({
    {"antminer", "bitmain"},
    {"whatsminer", "microBt"},
    {"avalon", "canaan"},
    {"luxos", "luxor"},
});

} // namespace

const Family *findFamily(const QString &name)
{
    QString current = name;
    // Compares the given name, not the translated one, so "avalon" becomes "canaan" in one step
    // and a current name passes unchanged. Case matters.
    for (const auto &[former, now] : formerNames)
        if (name == QLatin1String(former))
            current = QLatin1String(now);
    for (const Family *family : familyTable()) {
        if (family->name() == current)
            return family;
    }
    // An unknown name gives null, which callers have to check.
    return nullptr;
}

QStringList familyNames()
{
    QStringList names;
    for (const Family *family : familyTable())
        names << family->name();
    return names;
}

QString modelCode(const QString &model)
{
    QString code = model;
    // Drops only this brand name, in any case; other makers' names stay in the code.
    code.remove(QStringLiteral("Antminer"), Qt::CaseInsensitive);
    code.remove(QLatin1Char(' '));
    return code.toLower();
}
