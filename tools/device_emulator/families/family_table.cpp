#include "families/family_table.h"

const std::vector<const Family *> &familyTable()
{
    static const std::vector<const Family *> table{
        &antminerFamily(), &whatsminerFamily(), &avalonFamily(),    &luxosFamily(),     &braiinsFamily(),
        &auradineFamily(), &kelvoFamily(),      &basicAuthFamily(), &webServerFamily(),
    };
    return table;
}

const Family *findFamily(const QString &name)
{
    for (const Family *family : familyTable()) {
        if (family->name() == name)
            return family;
    }
    return nullptr;
}

QStringList familyNames()
{
    QStringList names;
    for (const Family *family : familyTable())
        names << family->name();
    return names;
}
