/*
 * Keeps a process-wide table of opened plugin libraries and ties each one to a numbered slot. The
 * slot selects both a callback compiled for it and the freeTexts entry which that callback uses,
 * so texts go back to the library that made them. Entries are added under one lock and stay, so a
 * slot is not reused for another library.
 */
#include "plugin_support/native_plugin/native_plugin_library.h"

#include "exceptions/app_exception.h"
#include "plugin_support/native_plugin/native_call_router.h"

#include <QMutex>
#include <array>
#include <map>
#include <memory>
#include <utility>

namespace {

// The plugin's callback carries no context, so each library gets a callback of its own that
// knows which "c_string_free" gives its texts back, even for calls that have already ended.
constexpr std::size_t maxLibraries = 8;
// The constructor fills a slot before open returns the library, so its callback can read the entry
// without a lock.
std::array<NativePluginLibrary::FreeText, maxLibraries> freeTexts{};

template <std::size_t Slot>
void receiveEvent(const char *callId, const char *event)
{
    // The copies must be made before the texts are given back, because the receiver runs later
    // from the queue.
    NativeCallRouter::forward(QByteArray(callId), QByteArray(event));
    freeTexts[Slot](const_cast<char *>(callId));
    freeTexts[Slot](const_cast<char *>(event));
}

// Makes one receiveEvent per slot, so callbacks[3] frees through freeTexts[3].
template <std::size_t... Slots>
constexpr auto makeCallbacks(std::index_sequence<Slots...>)
{
    return std::array<NativePluginLibrary::EventCallback, sizeof...(Slots)>{&receiveEvent<Slots>...};
}

constexpr auto callbacks = makeCallbacks(std::make_index_sequence<maxLibraries>{});

struct OpenLibraries {
    QMutex mutex;
    std::map<QString, std::unique_ptr<NativePluginLibrary>> byPath;
};

OpenLibraries &openLibraries()
{
    static OpenLibraries instance;
    return instance;
}

} // namespace

NativePluginLibrary &NativePluginLibrary::open(const QString &path)
{
    auto &libraries = openLibraries();
    QMutexLocker lock(&libraries.mutex);
    if (const auto it = libraries.byPath.find(path); it != libraries.byPath.end())
        return *it->second;
    // The table's size is the next unused slot, from 0 to 7. With 8 libraries open a ninth path is
    // refused, while known paths have already returned above.
    const auto slot = libraries.byPath.size();
    if (slot == maxLibraries)
        throw AppException(QStringLiteral("Too many native plugin libraries"), {.innerError = path});
    // When the constructor throws, nothing has been inserted, so the next attempt gets the same
    // slot number.
    std::unique_ptr<NativePluginLibrary> library(new NativePluginLibrary(path, slot));
    return *libraries.byPath.emplace(path, std::move(library)).first->second;
}

NativePluginLibrary::NativePluginLibrary(const QString &path, std::size_t slot)
    : _library(path), _callback(callbacks[slot])
{
    if (!_library.load())
        throw AppException(_library.errorString());
    freeTexts[slot] = reinterpret_cast<FreeText>(resolve(QStringLiteral("c_string_free")));
}

NativePluginLibrary::Operation NativePluginLibrary::operation(const QString &name)
{
    return reinterpret_cast<Operation>(resolve(name));
}

QFunctionPointer NativePluginLibrary::resolve(const QString &name)
{
    QMutexLocker lock(&_mutex);
    if (const auto function = _library.resolve(name.toUtf8().constData()))
        return function;
    // The loader keeps no error text for a missing symbol.
    throw AppException(QStringLiteral("Cannot resolve symbol \"%1\" in %2").arg(name, _library.fileName()));
}
