#pragma once

#include "theme/ui_theme.h"

#include <QObject>

// Holds the current theme of a provider and tells when another theme object is set.
class UiThemeController : public QObject {
    Q_OBJECT

public:
    explicit UiThemeController(UiThemePtr theme, QObject *parent = nullptr);

    const UiThemePtr &theme() const { return _theme; }

    // Stores `theme` and notifies, unless it is the very object already held.
    void setTheme(UiThemePtr theme);

signals:
    void themeChanged();

private:
    UiThemePtr _theme;
};
