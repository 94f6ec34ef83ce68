#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The window application's key-value preference store: the window state, the language, the
// analytics installation identifier and the addresses of the maker's services. An INI file
// "rigdeck/preferences.ini" in the user's configuration folder, in the form QSettings reads and
// writes. The file is read only when it is a regular file (never through a link, never a pipe,
// which would hold the start), within the bound of what the program reads; anything else reads
// as unreadable and is moved aside at the start (`initOrReset`). Changes are written whole by
// FileWriter (`ownFile`), over the file's content as it then is, and never over a file that
// does not read. The file and its folder are for their owner alone.
class PreferenceStore {
public:
    // Keys of the addresses of the maker's services, empty unless a deployment sets them.
    static constexpr const char *versionDocumentHostKey = "versionDocumentHost";
    static constexpr const char *analyticsEndpointKey = "analyticsEndpoint";
    static constexpr const char *analyticsMeasurementIdKey = "analyticsMeasurementId";
    static constexpr const char *analyticsApiSecretKey = "analyticsApiSecret";
    static constexpr const char *localeKey = "locale";

    // The store at `path`, read.
    explicit PreferenceStore(QString path);
    // Writes what changed.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;

    // The user's store, read.
    static std::unique_ptr<PreferenceStore> open();
    // The folder the store's "rigdeck" folder is in (tests); empty: the user's configuration folder.
    static void setFolder(QString folder);

    // Whether the store's file reads (a missing file reads as an empty store).
    bool isReadable() const { return _readable; }
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    bool contains(const QString &key) const { return _values.contains(key); }
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Writes the changes made since the store was read or last written; false when they could not
    // be (the file does not read, or cannot be written: logged).
    bool sync();
    const QString &fileName() const { return _path; }

    // Opens the store; when its file cannot be read, moves it aside as an unreadable data file
    // is (kept, never deleted, and the user told), so that the next user starts from an empty
    // store.
    static void initOrReset();
    // The text under `key`, empty when absent or unreadable.
    static QString text(const char *key);

private:
    QString _path;
    QVariantMap _values;
    bool _readable = false;
    // Each change in order: a key and its new value, none when it was removed.
    std::vector<std::pair<QString, std::optional<QVariant>>> _changes;
};
