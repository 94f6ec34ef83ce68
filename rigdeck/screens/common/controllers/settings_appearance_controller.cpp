/*
 * Applies theme, scale and language choices at once and keeps what the appearance record is later
 * built from. Choosing a theme or a scale builds a new theme from that choice and the other value
 * in force, stores it in a static slot shared by the class and hands it to ThemeHelper. Later
 * reads look in that slot first, so successive choices build on one another until the destructor
 * empties it.
 */
#include "screens/common/controllers/settings_appearance_controller.h"

#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/theme_helper.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

UiThemePtr &applied()
{
    static UiThemePtr theme;
    return theme;
}

QString localeName(const QString &language)
{
    return i18n::tr(QStringLiteral("enum.locale.") + language);
}

} // namespace

// The initialisers call currentTheme(), which reads _context, so _context has to stay declared
// before _openingScale and the members after it.
SettingsAppearanceController::SettingsAppearanceController(QWidget *dialogContext,
                                                           const AppearanceSettings &settings,
                                                           QObject *parent)
    : SettingsController(parent), _context(dialogContext), _source(settings),
      _openingScale(std::clamp(currentTheme()->size().scale(), minScale, maxScale)),
      _theme(appearance_theme::fromTheme(*currentTheme())),
      _groupAutoOpen(settings.groupAutoOpen.value_or(false)), _locale(Translator::instance().language()),
      _themeText(new UiInputController({.text = appearance_theme::tr(_theme.value())}, this)),
      _scaleText(new UiInputController({.text = scaleText(currentTheme()->size().scale())}, this)),
      _localeText(new UiInputController({.text = localeName(_locale.value())}, this))
{ }

SettingsAppearanceController::~SettingsAppearanceController()
{
    // With the slot empty, currentTheme() falls back to the theme of the dialog's window, where
    // the next controller starts.
    applied() = nullptr;
    _theme.close();
    _groupAutoOpen.close();
    _locale.close();
}

void SettingsAppearanceController::setTheme(AppearanceThemeEnum choice)
{
    _theme.add(choice);
    _themeText->controller()->setText(appearance_theme::tr(choice));
    apply(appearance_theme::createTheme(choice, currentTheme()->size().scale()));
}

void SettingsAppearanceController::setScale(double scale)
{
    // A scale of 2.0 is applied as 1.2 and shown as "120%": the text follows the clamped value,
    // not the request.
    const double clamped = std::clamp(scale, minScale, maxScale);
    apply(appearance_theme::createTheme(_theme.value(), clamped));
    _scaleText->controller()->setText(scaleText(clamped));
}

std::vector<double> SettingsAppearanceController::offeredScales() const
{
    std::vector<double> offered(scales.begin(), scales.end());
    const QString opening = scaleText(_openingScale);
    // Scales are compared by their percent text, so an opening scale of 1.001 counts as the listed
    // 100%. Another is put before the first smaller one, which keeps the order: 1.2 goes in front
    // of 1.1, 0.97 between 1.0 and 0.95, and 0.75 at the end.
    if (std::none_of(offered.begin(), offered.end(),
                     [&](double scale) { return scaleText(scale) == opening; }))
        offered.insert(std::find_if(offered.begin(), offered.end(),
                                    [this](double scale) { return scale < _openingScale; }),
                       _openingScale);
    return offered;
}

void SettingsAppearanceController::setLocale(const QString &language)
{
    _locale.add(language);
    _localeText->controller()->setText(localeName(language));
    app_language::choose(language);
    // Passing `this` as the context drops the call if the controller is destroyed first. The theme
    // is read when the timer fires, so a choice made in between is the one named.
    QTimer::singleShot(0, this,
                       [this] { _themeText->controller()->setText(appearance_theme::tr(_theme.value())); });
}

AppearanceSettings SettingsAppearanceController::getUpdatedValue() const
{
    // The language is not part of this record; setLocale has already handed it to app_language.
    return _source.copyWith(appearance_theme::key(_theme.value()), currentTheme()->size().scale(),
                            _groupAutoOpen.value());
}

UiThemePtr SettingsAppearanceController::appliedTheme()
{
    return applied();
}

QString SettingsAppearanceController::scaleText(double scale)
{
    // Rounds because binary products can fall just short: 1.15 * 100 is slightly below 115 and
    // would be cut to 114.
    return QString::number(std::lround(scale * 100)) + QLatin1Char('%');
}

UiThemePtr SettingsAppearanceController::currentTheme() const
{
    return applied() ? applied() : UiTheme::of(_context);
}

void SettingsAppearanceController::apply(UiThemePtr theme)
{
    // The slot takes its copy first, since the move in the next statement gives `theme` away.
    applied() = theme;
    ThemeHelper::setTheme(_context, std::move(theme));
}
