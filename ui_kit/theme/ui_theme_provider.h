#pragma once

#include "theme/ui_theme_controller.h"

#include <QEvent>
#include <QObject>

class QWidget;

// Sent to every widget below a provider when its theme object changes.
class UiThemeChangeEvent : public QEvent {
public:
    UiThemeChangeEvent() : QEvent(eventType()) { }

    static QEvent::Type eventType();
};

// Attaches a theme to a widget tree. It lives as a child object of the root widget (often the
// window); controls below the root find its controller through their parent chain, which
// includes popups and dialogs opened with a parent in the tree.
class UiThemeProvider : public QObject {
    Q_OBJECT

public:
    UiThemeProvider(QWidget *root, UiThemePtr theme);
    ~UiThemeProvider() override;

    UiThemeController *controller() const { return _controller; }

    // The provider attached to `root` itself, or null.
    static UiThemeProvider *at(const QWidget *root);
    // The controller of the nearest provider at or above `widget`, or null.
    static UiThemeController *of(const QWidget *widget);

private:
    void broadcast();

    QWidget *_root;
    UiThemeController *_controller;
};
