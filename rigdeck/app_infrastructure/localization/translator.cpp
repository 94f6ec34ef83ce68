/*
 * Turns JSON documents into flat tables of dotted keys and answers lookups from two of them, the
 * current language's and the fallback's. Reading goes through `readLanguage` and `flatten`; a
 * lookup goes through `find`, which tries the current table first, and then `fill`, which puts the
 * arguments into the text found. Switching the language replaces the current table and leaves the
 * fallback as it was loaded.
 */
#include "app_infrastructure/localization/translator.h"

#include "util/json/bounded_json.h"

#include <QFile>
#include <QLocale>
#include <cmath>

namespace {

const QStringList kPluralForms = {QStringLiteral("zero"), QStringLiteral("one"),  QStringLiteral("two"),
                                  QStringLiteral("few"),  QStringLiteral("many"), QStringLiteral("other")};

bool isPluralObject(const Json &value)
{
    // An ordinary group of texts may also have a child named "other", so the object counts as
    // plural only if each of its names is a plural form and each value a string.
    if (!value.is_object() || !value.contains("other"))
        return false;
    for (const auto &[name, form] : value.items())
        if (!kPluralForms.contains(QString::fromStdString(name)) || !form.is_string())
            return false;
    return true;
}

void flatten(const Json &node, const QString &prefix, QHash<QString, Translator::Entry> &out)
{
    for (const auto &[name, value] : node.items()) {
        // Joins the path so far with a dot: {"a": {"b": "x"}} gives the key "a.b". Values that are
        // neither strings nor objects are skipped.
        const QString key = prefix.isEmpty() ? QString::fromStdString(name)
                                             : prefix + QLatin1Char('.') + QString::fromStdString(name);
        if (value.is_string()) {
            out.insert(key, {QString::fromStdString(value.get<std::string>()), {}});
        } else if (isPluralObject(value)) {
            Translator::Entry entry;
            for (const auto &[form, text] : value.items())
                entry.plural.insert(QString::fromStdString(form),
                                    QString::fromStdString(text.get<std::string>()));
            out.insert(key, entry);
        } else if (value.is_object()) {
            flatten(value, key, out);
        }
    }
}

QString fill(QString text, const Translator::NamedArgs &namedArgs, const QStringList &args)
{
    // Named values go in before positional ones, so a "{name}" inside a positional argument stays
    // as it was passed.
    for (auto it = namedArgs.cbegin(); it != namedArgs.cend(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    // Each argument takes the first "{}" still left, from left to right; arguments beyond the last
    // place are ignored.
    for (const QString &arg : args) {
        const auto at = text.indexOf(QLatin1String("{}"));
        if (at < 0)
            break;
        text.replace(at, 2, arg);
    }
    return text;
}

} // namespace

const QStringList &Translator::supportedLanguages()
{
    static const QStringList languages = {QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("zh")};
    return languages;
}

Translator &Translator::instance()
{
    static Translator translator = inLanguage(QString::fromLatin1(fallbackLanguage));
    return translator;
}

Translator Translator::inLanguage(const QString &language)
{
    Translator translator;
    // Must be loaded before `setLanguage`, which copies this table when the language is the
    // fallback itself.
    translator._fallback = readLanguage(QString::fromLatin1(fallbackLanguage));
    translator.setLanguage(language);
    return translator;
}

QString Translator::setLanguage(const QString &language)
{
    _language = supportedLanguages().contains(language) ? language : QString::fromLatin1(fallbackLanguage);
    _current = _language == QLatin1String(fallbackLanguage) ? _fallback : readLanguage(_language);
    return _language;
}

QString Translator::startLanguage(const std::optional<QString> &stored, const QString &systemLocaleName)
{
    if (stored && supportedLanguages().contains(*stored))
        return *stored;
    // Keeps what stands before the first underscore or hyphen: "ru_RU" gives "ru" and "zh-Hans-CN"
    // gives "zh".
    const QString system = systemLocaleName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0);
    return supportedLanguages().contains(system) ? system : QString::fromLatin1(fallbackLanguage);
}

QHash<QString, Translator::Entry> Translator::readLanguage(const QString &language)
{
    // Stays empty when the file does not open, does not parse or holds no object at its top, so
    // lookups move on to the fallback.
    QHash<QString, Entry> entries;
    QFile file(QStringLiteral(":/translations/%1.json").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const std::optional<Json> document = bounded_json::parseIfValid(file.readAll());
    if (document && document->is_object())
        flatten(*document, {}, entries);
    return entries;
}

std::optional<Translator::Entry> Translator::find(const QString &key) const
{
    if (auto it = _current.constFind(key); it != _current.cend())
        return *it;
    if (auto it = _fallback.constFind(key); it != _fallback.cend())
        return *it;
    return std::nullopt;
}

QString Translator::tr(const QString &key, const NamedArgs &namedArgs, const QStringList &args) const
{
    const auto entry = find(key);
    if (!entry)
        return key;
    // With no count to choose by, a plural entry reads in its "other" form.
    return fill(entry->plural.isEmpty() ? entry->text : entry->plural.value(QStringLiteral("other")),
                namedArgs, args);
}

QString Translator::plural(const QString &key, double count, NamedArgs namedArgs) const
{
    const auto entry = find(key);
    if (!entry)
        return key;
    // The C locale keeps the number's form the same in every language: 3.0 prints as "3" and 2.5
    // as "2.5".
    if (!namedArgs.contains(QStringLiteral("count")))
        namedArgs.insert(QStringLiteral("count"), QLocale::c().toString(count, 'g', 15));
    if (entry->plural.isEmpty())
        return fill(entry->text, namedArgs, {});
    // The plural rule must belong to the language the text came from. With Russian current and a
    // key found only in English, 21 would be "one" by the Russian rule but has to be "other" for
    // the English text.
    const bool ownLanguage = _current.contains(key);
    const QString form =
        pluralCategory(ownLanguage ? _language : QString::fromLatin1(fallbackLanguage), count);
    // A form the entry lacks falls back to "other", which `isPluralObject` guarantees.
    return fill(entry->plural.value(form, entry->plural.value(QStringLiteral("other"))), namedArgs, {});
}

bool Translator::exists(const QString &key) const
{
    return _current.contains(key) || _fallback.contains(key);
}

QString Translator::pluralCategory(const QString &language, double count)
{
    const bool whole = std::floor(count) == count;
    if (language == QLatin1String("zh"))
        return QStringLiteral("other");
    if (language == QLatin1String("ru")) {
        if (!whole)
            return QStringLiteral("other");
        // The sign is dropped, so -21 takes the same form as 21.
        const auto n = static_cast<long long>(std::fabs(count));
        const auto lastTwo = n % 100;
        const auto last = n % 10;
        // 1, 21 and 101 are "one", while 11 and 111 go on to "many".
        if (last == 1 && lastTwo != 11)
            return QStringLiteral("one");
        // 2 to 4 and 22 to 24 are "few"; 12 to 14 are "many", as are 0, 5 and 20.
        if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
            return QStringLiteral("few");
        return QStringLiteral("many");
    }
    return count == 1 ? QStringLiteral("one") : QStringLiteral("other");
}
