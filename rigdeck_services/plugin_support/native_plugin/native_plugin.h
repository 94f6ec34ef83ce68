#pragma once

#include "models/tasks/types/install_firmware_param.h"
#include "plugin_support/native_plugin/ffi_event.h"
#include "plugin_support/native_plugin/restore_cvitek_firmware_param.h"

#include <QCoro/QCoroTask>
#include <QString>

// The operations of our native plugin library, which lies beside the executable. Each thread
// opens the library and makes its bindings on first use, so a call made in a worker reports its
// events in that worker. Each operation completes with the plugin's successful result, or fails
// with AppException (NativePluginBindings::runMinerHandler).
class NativePlugin {
public:
    static QCoro::Task<ResultEvent> installFirmware(InstallFirmwareParam param,
                                                    FfiEventCallback callback = {});
    static QCoro::Task<ResultEvent> installFirmwareMock(InstallFirmwareParam param,
                                                        FfiEventCallback callback = {});
    static QCoro::Task<ResultEvent> restoreCvitekFirmware(RestoreCvitekFirmwareParam param,
                                                          FfiEventCallback callback = {});

    // The library's absolute path: the executable's folder.
    static QString libraryPath();
};
