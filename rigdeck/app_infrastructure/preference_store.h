#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The window application's key-value preference store: the window state, the language, the
// analytics installation identifier and the addresses of the maker's services. An INI file
// "rigdeck/preferences.ini" in the user's configuration folder, written whole through a
// temporary file by QSettings; the file and its folder are for their owner alone.
class PreferenceStore {
public:
    // Keys of the addresses of the maker's services, empty unless a deployment sets them.
    static constexpr const char *versionDocumentHostKey = "versionDocumentHost";
    static constexpr const char *analyticsEndpointKey = "analyticsEndpoint";
    static constexpr const char *analyticsMeasurementIdKey = "analyticsMeasurementId";
    static constexpr const char *analyticsApiSecretKey = "analyticsApiSecret";
    static constexpr const char *localeKey = "locale";

    static std::unique_ptr<QSettings> open();
    // Whether the store's file reads (a missing file reads as an empty store).
    static bool isReadable(const QSettings &store);
    // Opens the store; when its file cannot be read, moves it aside as an unreadable data file
    // is (kept, never deleted, and the user told), so that the next user starts from an empty
    // store.
    static void initOrReset();
    // The text under `key`, empty when absent or unreadable.
    static QString text(const char *key);
};
