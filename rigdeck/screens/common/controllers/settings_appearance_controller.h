#pragma once

#include "app_dto/appearance_theme_enum.h"
#include "models/settings/appearance_settings.h"
#include "screens/common/controllers/settings_controller.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <array>
#include <vector>

// The appearance tab's state: the theme, the scale and the language, each applied to the
// whole window the moment it is chosen, and the automatic opening of the first group. It
// starts from what the window shows (the theme in force, not the stored key), so that it
// shows and saves what the user sees. Never in error.
class SettingsAppearanceController : public SettingsController {
public:
    static constexpr double minScale = 0.75;
    static constexpr double maxScale = 1.2;
    // The window's scales, largest first.
    static constexpr std::array<double, 5> scales{1.1, 1.05, 1.0, 0.95, 0.9};

    SettingsAppearanceController(QWidget *dialogContext, const AppearanceSettings &settings,
                                 QObject *parent = nullptr);
    // Forgets the theme it applied.
    ~SettingsAppearanceController() override;

    StreamSubject<AppearanceThemeEnum> &themeSubject() { return _theme; }
    StreamSubject<bool> &groupAutoOpenSubject() { return _groupAutoOpen; }
    StreamSubject<QString> &localeSubject() { return _locale; }
    UiInputController &themeInputController() const { return *_themeText; }
    UiInputController &scaleInputController() const { return *_scaleText; }
    UiInputController &localeInputController() const { return *_localeText; }

    // Applies the choice's theme at the current scale.
    void setTheme(AppearanceThemeEnum choice);
    // Applies the chosen theme at `scale`, clamped to [0.75, 1.2].
    void setScale(double scale);
    // Switches the language (remembered for later starts); the theme's name follows on the
    // next turn of the event loop, once the new language is in force everywhere.
    void setLocale(const QString &language);

    // The scales the menu offers, largest first: the window's five, and the scale in force when
    // the dialog opened when it is another (a stored 1.2), so that it can be chosen again.
    std::vector<double> offeredScales() const;

    // The chosen theme's key, the scale of the theme in force and the switch.
    AppearanceSettings getUpdatedValue() const;

    // The theme a settings dialog built and applied last, while one is open; else null.
    static UiThemePtr appliedTheme();
    // "105%": the scale in whole percent.
    static QString scaleText(double scale);

private:
    // The applied theme, else the one the dialog's window shows.
    UiThemePtr currentTheme() const;
    void apply(UiThemePtr theme);

    QPointer<QWidget> _context;
    AppearanceSettings _source;
    double _openingScale;
    StreamSubject<AppearanceThemeEnum> _theme;
    StreamSubject<bool> _groupAutoOpen;
    StreamSubject<QString> _locale;
    UiInputController *_themeText;
    UiInputController *_scaleText;
    UiInputController *_localeText;
};
