#pragma once

#include <QString>
#include <typeindex>
#include <typeinfo>

// The plain name of a class as written in its declaration ("RebootTask"), without namespaces
// or template arguments' mangling: what log lines, task identities and cache keys show for the
// runtime class of an object. Names are worked out once per class and kept.
QString className(std::type_index type);

template <typename T>
QString classNameOf(const T &object)
{
    return className(typeid(object));
}
