#pragma once

#include "theme/ui_theme_provider.h"
#include "util/files/base_directories.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// The application of a window benchmark: on the offscreen screen unless QT_QPA_PLATFORM names
// another, its data and log folders in a temporary place.
class OffscreenApplication {
public:
    OffscreenApplication(int &argc, char **argv) : _app((offscreen(), argc), argv)
    {
        BaseDirectories::set(_folders.filePath(QStringLiteral("support")),
                             _folders.filePath(QStringLiteral("logs")));
    }

private:
    static void offscreen()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication _app;
    QTemporaryDir _folders;
};

// Makes `window` the benchmarks' 1280 × 832 window in `theme`, before what it holds is made in it.
inline void themeWindow(QWidget &window, const UiThemePtr &theme = UiTheme::dark(1))
{
    new UiThemeProvider(&window, theme);
    window.resize(1280, 832);
}

// Shows `window`; false when it never shows.
inline bool showWindow(QWidget &window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Shows `window` as the benchmarks' 1280 × 832 window in the dark theme; false when it never shows.
inline bool showThemedWindow(QWidget &window)
{
    themeWindow(window);
    return showWindow(window);
}
