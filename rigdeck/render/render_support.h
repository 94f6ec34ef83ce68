#pragma once

// What the render programs share: a pause that lets the window settle, a shooter that saves
// the part of the X screen under a window, and a frameless top-level window with a theme.

#include "theme/ui_theme_provider.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace render_support {

inline void settle(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Shooter {
    QDir out;
    int failures = 0;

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

// A top-level window at the screen's corner with a theme provider and one child filling it.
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
    void show(QWidget *child)
    {
        child->setParent(&window);
        child->setGeometry(window.rect());
        window.show();
        window.raise();
    }
    QWidget window;
};

} // namespace render_support
