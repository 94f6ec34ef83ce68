/*
 * Passes language changes to the translator and keeps the choice in the preference store.
 */
#include "infrastructure/localization/app_language.h"

#include "infrastructure/app_warm_up.h"
#include "infrastructure/localization/translator.h"
#include "infrastructure/preference_store.h"

namespace app_language {

void choose(const QString &language)
{
    // What is stored is the language `setLanguage` reports back, not the requested one, so the two
    // may differ.
    const QString inForce = Translator::instance().setLanguage(language);
    PreferenceStore::open()->setValue(QLatin1String(PreferenceStore::localeKey), inForce);
}

void forget()
{
    PreferenceStore::open()->remove(QLatin1String(PreferenceStore::localeKey));
}

void applyStartLanguage()
{
    AppWarmUp::prepareLocalisation();
}

QString remembered()
{
    return PreferenceStore::text(PreferenceStore::localeKey);
}

} // namespace app_language
