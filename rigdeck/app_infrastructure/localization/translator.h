#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The texts of the GUI in its three languages, read from the JSON translation files
// (":/translations/<language>.json"; nested objects give dotted keys).
//
// A text may hold named placeholders "{name}" and positional ones "{}". A plural entry is an
// object of the language's plural forms ("one", "few", "many", "other"; "other" is required)
// chosen by the count. A key missing from the current language is looked up in English, and
// a key missing there too is shown as it is. Main thread only.
class Translator {
public:
    using NamedArgs = QMap<QString, QString>;

    static const QStringList &supportedLanguages(); // "en", "ru", "zh"
    static constexpr const char *fallbackLanguage = "en";

    // The process-wide translator, in English until `setLanguage`.
    static Translator &instance();
    // A translator of its own, in `language`.
    static Translator inLanguage(const QString &language);

    // Reads the translation files of `language` (a supported code; anything else gives the
    // fallback language). Returns the code in force.
    QString setLanguage(const QString &language);
    const QString &language() const { return _language; }

    // The language to start in: the stored choice when it is supported, else the system's
    // language when it is, else English.
    static QString startLanguage(const std::optional<QString> &stored, const QString &systemLocaleName);

    QString tr(const QString &key, const NamedArgs &namedArgs = {}, const QStringList &args = {}) const;
    // The plural form for `count`; the named argument "count" is the count unless given.
    QString plural(const QString &key, double count, NamedArgs namedArgs = {}) const;
    // Whether the current language or the fallback holds the key.
    bool exists(const QString &key) const;

    // The plural form name ("one", "few", "many", "other") of `count` in `language`.
    static QString pluralCategory(const QString &language, double count);

    // Every key of a language's file, plural entries with their forms; for checks of the files.
    struct Entry {
        QString text;                   // a plain text
        QHash<QString, QString> plural; // or the plural forms
    };
    static QHash<QString, Entry> readLanguage(const QString &language);

private:
    std::optional<Entry> find(const QString &key) const;

    QString _language = QString::fromLatin1(fallbackLanguage);
    QHash<QString, Entry> _current;
    QHash<QString, Entry> _fallback;
};

// The translation helpers every screen uses.
namespace i18n {
inline QString tr(const QString &key, const Translator::NamedArgs &namedArgs = {})
{
    return Translator::instance().tr(key, namedArgs);
}
inline QString trArgs(const QString &key, const QStringList &args)
{
    return Translator::instance().tr(key, {}, args);
}
inline QString plural(const QString &key, double count, const Translator::NamedArgs &namedArgs = {})
{
    return Translator::instance().plural(key, count, namedArgs);
}
inline bool exists(const QString &key)
{
    return Translator::instance().exists(key);
}
} // namespace i18n
