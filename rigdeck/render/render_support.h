#pragma once

// What the render programs share: the program's set-up from its command line, the engine, a
// pause that lets the window settle, a shooter that saves the part of the X screen under a
// window, and a frameless top-level window with a theme.

#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/theme_helper.h"
#include "engine_scope.h"
#include "models/notification_service/notification_service.h"
#include "services/logging_service/logging_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "support/ui_scroll_bar_style.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "util/files/base_directories.h"

#include <QApplication>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace render_support {

// The X screen and a throwaway home (settings and data folders inside it), set before the
// application object is made. The data files the screens save go there too: a save with no
// folder fails, and its error card would show in whichever picture comes after it.
struct Sandbox {
    Sandbox()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        BaseDirectories::set(home.filePath(QStringLiteral("support")), home.filePath(QStringLiteral("logs")));
    }
    QTemporaryDir home;
};

// The look the application gives itself, and test paths; after the application object.
inline void dressLikeTheApplication()
{
    QApplication::setStyle(new UiScrollBarStyle);
    QStandardPaths::setTestModeEnabled(true);
}

inline void settle(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets the window settle until `done` holds; false when `limit` passed first.
[[nodiscard]] inline bool waitFor(const std::function<bool()> &done,
                                  std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        settle(std::chrono::milliseconds(20));
    }
    return true;
}

struct Shooter {
    QDir out;
    int failures = 0;

    // Lets the window settle until it shows `what`; a state that never comes fails the program
    // rather than leaving a shot of the wrong state behind.
    void waitFor(const std::function<bool()> &done, const char *what)
    {
        if (!render_support::waitFor(done)) {
            std::fprintf(stderr, "never came: %s\n", what);
            ++failures;
        }
    }

    // Saves the part of the X screen under `window`, as a person would see it.
    void shoot(QWidget *window, const QString &name)
    {
        settle(std::chrono::milliseconds(650));
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, window->x(), window->y(),
                                                                          window->width(), window->height());
        const QString file = out.filePath(name + QStringLiteral(".png"));
        if (shot.isNull() || !shot.save(file)) {
            std::fprintf(stderr, "could not save %s\n", qPrintable(file));
            ++failures;
        }
    }
};

// One render program run as `NAME OUT_DIR [PART]`: the sandbox, the application dressed as the
// real one and a shooter saving into OUT_DIR. With PART only that part of the program runs (a
// palette, or another part the program names), so that a long program runs as several processes
// side by side, each far within its time limit; a PART the program has not is a failure. With
// another command line it says the usage and exits with usageExit, as a command line parser
// would, before making anything.
struct Program {
    static constexpr int usageExit = 2;

    Program(int &argc, char **argv, const char *name)
        : usage(argc, name), part(argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString()),
          application(argc, argv), shooter{QDir(QString::fromLocal8Bit(argv[1]))}
    {
        dressLikeTheApplication();
        shooter.out.mkpath(QStringLiteral("."));
    }
    // Whether the part named `name` is to run: every part when none was given.
    bool runs(const char *name)
    {
        const bool chosen = part.isEmpty() || part == QLatin1String(name);
        partFound = partFound || chosen;
        return chosen;
    }
    // Says how many shots failed; the program's exit code.
    int exitCode() const
    {
        if (!part.isEmpty() && !partFound) {
            std::fprintf(stderr, "no part named %s\n", qPrintable(part));
            return 1;
        }
        std::printf("%d failures\n", shooter.failures);
        return shooter.failures == 0 ? 0 : 1;
    }

    // Checked first, before anything else is made.
    struct Usage {
        Usage(int argc, const char *name)
        {
            if (argc == 2 || argc == 3)
                return;
            std::fprintf(stderr, "usage: %s OUT_DIR [PART]\n", name);
            std::exit(usageExit);
        }
    } usage;
    QString part;
    bool partFound = false;
    Sandbox sandbox;
    QApplication application;
    Shooter shooter;
};

// The engine with its logs and its task queue; what they noted is let go with them.
struct LoggedEngine : testing_support::EngineScope {
    LoggedEngine()
    {
        LoggingService::initialize(settingsService);
        MinersTaskService::initialize();
    }
    ~LoggedEngine()
    {
        NotificationService::dispose();
        MinersTaskService::dispose();
        LoggingService::dispose();
    }
};

// Closes whatever dialog is open, as Escape would, and lets the window settle for `time`.
inline void closeDialogs(QWidget &window, std::chrono::milliseconds time = std::chrono::milliseconds(400))
{
    for (auto *route : window.findChildren<UiDialogRoute *>())
        route->close({});
    settle(time);
}

// A top-level window at the screen's corner with a theme provider and one child filling it.
// The app screen is made inside `window`, as the application makes it: cards held from before
// it (a save that failed meanwhile) are shown as it is made, in the window's theme.
struct Window {
    Window(const UiThemePtr &theme, QSize size)
    {
        window.setWindowFlag(Qt::FramelessWindowHint);
        new UiThemeProvider(&window, theme);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, theme->colorScheme().bg().pageColor());
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.setGeometry(QRect(QPoint(0, 0), size));
    }
    // The theme of the whole window, its own background included.
    void setTheme(const UiThemePtr &theme)
    {
        ThemeHelper::setTheme(&window, theme);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, theme->colorScheme().bg().pageColor());
        window.setPalette(palette);
    }
    void show(QWidget *child)
    {
        child->setParent(&window);
        child->setGeometry(window.rect());
        window.show();
        window.raise();
    }
    QWidget window;
};

// The switches a user makes in the appearance settings, each shot as PREFIX_N_WHAT: dark at
// 100 % in English first, then light, 120 %, Russian and Chinese; dark, 100 % and English after.
inline void shootLiveSwitches(Shooter &shooter, Window &window, const QString &prefix)
{
    int step = 0;
    const auto shoot = [&](const char *what) {
        shooter.shoot(&window.window,
                      QStringLiteral("%1_%2_%3").arg(prefix).arg(step++).arg(QLatin1String(what)));
    };
    window.setTheme(UiTheme::dark(1.0));
    app_language::choose(QStringLiteral("en"), app_language::Remember::no);
    shoot("dark_en");
    window.setTheme(UiTheme::light(1.0));
    shoot("light");
    window.setTheme(UiTheme::light(1.2));
    shoot("light_120");
    for (const char *language : {"ru", "zh"}) {
        app_language::choose(QLatin1String(language), app_language::Remember::no);
        shoot(language);
    }
    app_language::choose(QStringLiteral("en"), app_language::Remember::no);
    window.setTheme(UiTheme::dark(1.0));
    shoot("back_dark_en");
}

// The widget of this kind in an open window of the application (a menu's content).
template <typename W>
W *shown()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (W *found = top->isVisible() ? top->findChild<W *>() : nullptr)
            return found;
    return nullptr;
}

// Closes the open menus, as Escape would.
inline void closeMenus()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->inherits("PopoverMenu"))
            top->close();
    settle(std::chrono::milliseconds(300));
}

} // namespace render_support
