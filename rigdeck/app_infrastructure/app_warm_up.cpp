/*
 * Prepares the application in a fixed order, suspending for the pause so that the event loop can
 * go on running meanwhile.
 */
#include "app_infrastructure/app_warm_up.h"

#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/preference_store.h"
#include "app_infrastructure/window_state_store.h"
#include "services/storage_service/storage_service.h"
#include "util/files/base_directories.h"

#include <QCoro/QCoroTimer>
#include <QLocale>

QCoro::Task<void> AppWarmUp::run(QWidget &window)
{
    StoredWindowState::read(*PreferenceStore::open()).applyTo(window);
    co_await QCoro::sleepFor(pause);
    PreferenceStore::initOrReset();
    // Reads the stored locale, so the preference store must be ready first.
    prepareLocalisation();
    BaseDirectories::resolve();
    co_await StorageService::preloadData();
}

void AppWarmUp::prepareLocalisation()
{
    // An empty text counts as no stored choice.
    const QString stored = PreferenceStore::text(PreferenceStore::localeKey);
    Translator::instance().setLanguage(Translator::startLanguage(
        stored.isEmpty() ? std::nullopt : std::optional(stored), QLocale::system().name()));
}
