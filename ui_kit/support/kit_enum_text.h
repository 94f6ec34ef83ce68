#pragma once

#include "util/enum_names.h"

// The printed form of a kit enumeration: its type name, a dot and the member name
// ("UiStatus.error"). The enum's EnumNames table carries `typeName` besides its members.
template <NamedEnum E>
QString kitEnumText(E value)
{
    return QString::fromLatin1(EnumNames<E>::typeName) + u'.' + enumNameText(value);
}
