#pragma once

#include <QCoro/QCoroTask>
#include <chrono>

class QWidget;

// The preparation before the services start: the window gets its stored geometry, then after
// a pause of 2 s the preference store is opened (and reset when unreadable), the language is
// chosen (the stored "locale", else the system's), the application's folders are resolved and
// the data files are read into the storage's cache.
class AppWarmUp {
public:
    static constexpr std::chrono::milliseconds pause{2000};

    static QCoro::Task<void> run(QWidget &window);
    // The language step alone: the stored choice, else the system's, else English.
    static void prepareLocalisation();
};
