/*
 * Ties each exported operation to the function that does its work: startOperation gets the
 * caller's three arguments unchanged, and what it returns goes straight back to the caller.
 */
#include "operations.h"

void *install_firmware(const char *callId, const char *params, PluginEventCallback callback)
{
    return startOperation(callId, params, callback, installFirmware);
}

void *install_firmware_mock(const char *callId, const char *params, PluginEventCallback callback)
{
    return startOperation(callId, params, callback, installFirmwareMock);
}

void *restore_cvitek_firmware(const char *callId, const char *params, PluginEventCallback callback)
{
    return startOperation(callId, params, callback, restoreCvitekFirmware);
}

void c_string_free(char *text)
{
    releaseText(text);
}
