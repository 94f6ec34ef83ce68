#pragma once

#include <QLibrary>
#include <QMutex>
#include <QString>

// A native plugin library, opened by absolute path once per process and shared by every thread.
// It is never unloaded: its own threads may still be running.
class NativePluginLibrary {
public:
    using EventCallback = void (*)(const char *callId, const char *event);
    using Operation = void *(*)(const char *callId, const char *params, EventCallback callback);
    using FreeText = void (*)(char *text);

    // The library at `path`, opened on the first call. Throws AppException with the loader's
    // error when it cannot be opened or has no "c_string_free"; a later call tries again.
    static NativePluginLibrary &open(const QString &path);

    // The export `name`. Throws AppException with the loader's error when there is none.
    Operation operation(const QString &name);

    // The callback to hand to this library's operations: it copies each event, forwards the
    // copies by call id (NativeCallRouter) and gives the library's texts back to it.
    EventCallback callback() const { return _callback; }

private:
    NativePluginLibrary(const QString &path, std::size_t slot);
    QFunctionPointer resolve(const QString &name);

    QMutex _mutex; // QLibrary promises no thread safety
    QLibrary _library;
    EventCallback _callback;
};
