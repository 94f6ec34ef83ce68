#pragma once

// The C interface of the plugin library.
//
// Each operation takes a call id and its parameters as NUL-terminated UTF-8 JSON, copies both
// before it returns (so the caller may free them at once), returns nullptr and goes on on a
// thread of its own. It reports through `callback`, from that thread, with the call id and one
// JSON event: {"event": "log", "message": {"message": text, "logLevel": level}},
// {"event": "progress", "message": fraction as a real number} and, last and exactly once,
// {"event": "result", "message": {"isOk": bool, "message": text}}. Both texts handed to the
// callback belong to the library; the receiver gives each back with c_string_free.

#define RIGDECK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

using PluginEventCallback = void (*)(const char *callId, const char *event);

RIGDECK_PLUGIN_EXPORT void *install_firmware(const char *callId, const char *params,
                                             PluginEventCallback callback);
RIGDECK_PLUGIN_EXPORT void *install_firmware_mock(const char *callId, const char *params,
                                                  PluginEventCallback callback);
RIGDECK_PLUGIN_EXPORT void *restore_cvitek_firmware(const char *callId, const char *params,
                                                    PluginEventCallback callback);
RIGDECK_PLUGIN_EXPORT void c_string_free(char *text);
