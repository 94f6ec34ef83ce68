#include "util/class_name.h"

#include <QMutex>
#include <memory>
#include <unordered_map>

#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace {

// The compiler's readable form of a type name: demangled where names are mangled (GCC,
// Clang); MSVC already gives "class RebootTask".
QString readableName(const char *compilerName)
{
#if defined(__GNUG__)
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(compilerName, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : compilerName);
#else
    QString name = QString::fromLatin1(compilerName);
    for (const auto prefix : {QLatin1String("class "), QLatin1String("struct ")})
        if (name.startsWith(prefix))
            name.remove(0, prefix.size());
    return name;
#endif
}

// Drops the qualification: "(anonymous namespace)::SlowRepository" gives "SlowRepository".
// Template arguments, if any, keep theirs.
QString unqualified(const QString &name)
{
    const qsizetype templateStart = name.indexOf(QLatin1Char('<'));
    const QString head = templateStart < 0 ? name : name.left(templateStart);
    const qsizetype qualifierEnd = head.lastIndexOf(QLatin1String("::"));
    return qualifierEnd < 0 ? name : name.mid(qualifierEnd + 2);
}

} // namespace

QString className(std::type_index type)
{
    static QMutex mutex;
    static std::unordered_map<std::type_index, QString> names;
    const QMutexLocker locker(&mutex);
    auto found = names.find(type);
    if (found == names.end())
        found = names.emplace(type, unqualified(readableName(type.name()))).first;
    return found->second;
}
