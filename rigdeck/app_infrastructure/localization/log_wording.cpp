/*
 * Treats a log text's own text as a translation key and words it through the given translator, or
 * through one fixed English translator.
 */
#include "app_infrastructure/localization/log_wording.h"

QString wordedLogText(const LogText &text, const Translator &translator)
{
    if (!translator.exists(text.text))
        return text.toString();
    // Arguments go in first, so only the places left over are removed.
    return translator.tr(text.text, {}, text.params.value_or(QStringList()))
        .remove(QStringLiteral("{}"))
        .trimmed();
}

QString englishLogText(const LogText &text)
{
    static const Translator english =
        Translator::inLanguage(QString::fromLatin1(Translator::fallbackLanguage));
    return wordedLogText(text, english);
}
