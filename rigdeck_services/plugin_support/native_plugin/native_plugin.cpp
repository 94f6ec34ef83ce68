/*
 * Offers the plugin's operations as coroutines. Each one turns its parameters into JSON and goes
 * through run, which passes them with the export's name to the calling thread's bindings. The
 * opened library is shared by the whole process, while the bindings belong to one thread.
 */
#include "plugin_support/native_plugin/native_plugin.h"

#include "plugin_support/native_plugin/native_plugin_bindings.h"
#include "plugin_support/native_plugin/native_plugin_library.h"

#include <QCoreApplication>
#include <memory>

namespace {

// The calling thread's bindings; a library that fails to open is tried again on the next use.
NativePluginBindings &threadBindings()
{
    // Destroyed when its thread ends, so the calls made in a thread must finish before it does.
    thread_local std::unique_ptr<NativePluginBindings> bindings;
    if (!bindings)
        bindings =
            std::make_unique<NativePluginBindings>(NativePluginLibrary::open(NativePlugin::libraryPath()));
    return *bindings;
}

// As a coroutine, this stores a failure to open the library in the task, and the caller meets it
// when awaiting. The arguments are taken by value because the public methods return before the
// call is done.
QCoro::Task<ResultEvent> run(const char *name, Json params, FfiEventCallback callback)
{
    co_return co_await threadBindings().runMinerHandler(QString::fromLatin1(name), std::move(params),
                                                        std::move(callback));
}

} // namespace

QCoro::Task<ResultEvent> NativePlugin::installFirmware(InstallFirmwareParam param, FfiEventCallback callback)
{
    return run("install_firmware", param.toJson(), std::move(callback));
}

QCoro::Task<ResultEvent> NativePlugin::installFirmwareMock(InstallFirmwareParam param,
                                                           FfiEventCallback callback)
{
    return run("install_firmware_mock", param.toJson(), std::move(callback));
}

QCoro::Task<ResultEvent> NativePlugin::restoreCvitekFirmware(RestoreCvitekFirmwareParam param,
                                                             FfiEventCallback callback)
{
    return run("restore_cvitek_firmware", param.toJson(), std::move(callback));
}

QString NativePlugin::libraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/librigdeck_plugin.so");
}
