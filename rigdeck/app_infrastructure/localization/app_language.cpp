#include "app_infrastructure/localization/app_language.h"

#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/preference_store.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

namespace app_language {

namespace {

// Sent at once, not posted, so that no frame shows two languages. A window with a parent
// gets it through its parent, which hands it to all its children.
void announce()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->parentWidget())
            continue;
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
}

} // namespace

void choose(const QString &language, Remember remember)
{
    Translator &translator = Translator::instance();
    const QString before = translator.language();
    const QString inForce = translator.setLanguage(language);
    if (remember == Remember::yes)
        PreferenceStore::open()->setValue(QLatin1String(PreferenceStore::localeKey), inForce);
    if (inForce != before)
        announce();
}

void forget()
{
    PreferenceStore::open()->remove(QLatin1String(PreferenceStore::localeKey));
}

void applyStartLanguage()
{
    choose(Translator::startLanguage(std::nullopt, QLocale::system().name()), Remember::no);
}

QString remembered()
{
    return PreferenceStore::text(PreferenceStore::localeKey);
}

} // namespace app_language
