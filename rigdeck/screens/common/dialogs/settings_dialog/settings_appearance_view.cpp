/*
 * Builds the appearance tab and the menus its inputs open. A choice in a menu calls the
 * controller's setter at once, so theme, language and scale change while the dialog is still open;
 * the automatic opening goes into the controller's subject in the same way. The resets work
 * differently: a button starts a coroutine that asks first and then passes the kind to the
 * callback. Colours that depend on the theme are set by applyTheme, which needs the sections that
 * build has stored.
 */
#include "screens/common/dialogs/settings_dialog/settings_appearance_view.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/settings/settings_sections.h"
#include "screens/common/widgets/app_button.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/control_container/ui_control_container_content.h"
#include "ui_components/control_container/ui_control_container_wrapper.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/switcher/ui_switcher.h"
#include "ui_components/text/ui_text.h"
#include "util/enum_names.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The theme menu shows just these values, in this order; a theme left out here cannot be chosen
// from it.
constexpr AppearanceThemeEnum kOfferedThemes[] = {AppearanceThemeEnum::dark, AppearanceThemeEnum::light};

// Goes by the brightness of the colour scheme and not by the theme's enum value, so a dark theme
// outside the offered ones also gets the dark icon.
UiIconGlyph themeIcon(const UiTheme &theme)
{
    return theme.colorScheme().brightness() == UiBrightness::dark ? AppIcons::darkTheme
                                                                  : AppIcons::lightTheme;
}

// "100%" followed by the lower-case "default" in the accent colour.
QWidget *defaultScaleLabel(const QString &scale, const UiTheme &theme)
{
    auto *label = new QWidget;
    auto *row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(std::round(theme.size().u1())));
    auto *value = new UiText(scale);
    auto *mark = new UiText(i18n::tr(QStringLiteral("common.default")).toLower());
    mark->setColor(theme.colorScheme().accent().main);
    // Both texts take their style through a selector, while the accent colour of the mark is read
    // once from the theme passed in.
    for (UiText *text : {value, mark}) {
        // The menu rows' own style.
        text->setStyleSelector([](const UiTextStyles &styles) { return styles.bold13(); });
        row->addWidget(text);
    }
    // The stretch takes up the spare width, which keeps the two texts side by side at the start of
    // the row.
    row->addStretch(1);
    return label;
}

} // namespace

QWidget *showSettingsAppearanceThemeMenu(SettingsAppearanceController &controller,
                                         const PopoverMenuContentBuilderParams &params)
{
    std::vector<settings_sections::MenuEntry> entries;
    // The entry captures the theme by value, since the loop variable is gone when the user
    // chooses, but the controller by reference: the controller must outlive the menu.
    for (const AppearanceThemeEnum theme : kOfferedThemes)
        entries.push_back({.text = appearance_theme::tr(theme),
                           .name = QString::fromLatin1(enumName(theme)),
                           .choose = [&controller, theme] { controller.setTheme(theme); }});
    return settings_sections::menu(entries, params);
}

QWidget *showSettingsAppearanceLocalesMenu(SettingsAppearanceController &controller,
                                           const PopoverMenuContentBuilderParams &params)
{
    std::vector<settings_sections::MenuEntry> entries;
    // The language code is used three ways: as the end of the translation key ("he" would give
    // "enum.locale.he"), as the entry's name and as the value handed to setLocale.
    for (const QString &language : Translator::supportedLanguages())
        entries.push_back({.text = i18n::tr(QStringLiteral("enum.locale.") + language),
                           .name = language,
                           .choose = [&controller, language] { controller.setLocale(language); }});
    return settings_sections::menu(entries, params);
}

QWidget *showSettingsAppearanceScalesMenu(SettingsAppearanceController &controller,
                                          const PopoverMenuContentBuilderParams &params, const UiTheme &theme)
{
    std::vector<settings_sections::MenuEntry> entries;
    // The entry for exactly 1.0 gets the label with the default mark; the others pass null and
    // have just their text. The comparison is exact, so the controller has to offer the default as
    // 1.0 and not as a computed value close to it.
    for (const double scale : controller.offeredScales()) {
        const QString text = SettingsAppearanceController::scaleText(scale);
        entries.push_back({.text = text,
                           .name = text,
                           .choose = [&controller, scale] { controller.setScale(scale); },
                           .child = scale == 1.0 ? defaultScaleLabel(text, theme) : nullptr});
    }
    return settings_sections::menu(entries, params);
}

SettingsAppearanceView::SettingsAppearanceView(SettingsAppearanceController &controller,
                                               ResetCallback onReset, QWidget *parent)
    : SettingsColumn(4, parent), _controller(controller), _onReset(std::move(onReset))
{ }

void SettingsAppearanceView::themeChanged()
{
    // The sections are null until build has run, and applyTheme uses them without a check, so a
    // theme change that finds the column not yet built must stop after the base class.
    SettingsColumn::themeChanged();
    if (isBuilt())
        applyTheme();
}

void SettingsAppearanceView::build(QVBoxLayout *column)
{
    // Lets the menu lambdas capture the controller itself; they run long after build has returned,
    // and the reference still names the same controller then.
    SettingsAppearanceController &controller = _controller;
    using Menu = std::function<QWidget *(const PopoverMenuContentBuilderParams &)>;
    struct Choice {
        UiIconGlyph icon;
        const char *key;
        UiInputController &input;
        const char *name;
        Menu menu;
    };
    // The theme row must stay first, because the loop below keeps the first section it makes as
    // the one whose icon follows the theme.
    const Choice choices[] = {
        {themeIcon(*theme()), "settings_dialog.appearance.theme", controller.themeInputController(),
         "theme-input",
         [&controller](const auto &params) { return showSettingsAppearanceThemeMenu(controller, params); }},
        {AppIcons::language, "settings_dialog.appearance.language", controller.localeInputController(),
         "locale-input",
         [&controller](const auto &params) { return showSettingsAppearanceLocalesMenu(controller, params); }},
        {AppIcons::scale, "settings_dialog.appearance.scale", controller.scaleInputController(),
         "scale-input",
         [this, &controller](const auto &params) {
             // The theme is read when the menu opens, not when the tab is built, so the default
             // mark has the accent colour of the theme then in force.
             return showSettingsAppearanceScalesMenu(controller, params, *theme());
         }},
    };
    for (const Choice &choice : choices) {
        const QString key = QString::fromLatin1(choice.key);
        // The input is read-only: its value changes through the menu, which keeps it to the
        // offered choices.
        auto *input =
            new UiInput({.controller = &choice.input, .readOnly = true, .menuBuilder = choice.menu});
        input->setObjectName(QString::fromLatin1(choice.name));
        auto *section = new UiControlContainer({
            .icon = choice.icon,
            .title = i18n::tr(key),
            .subtitle = i18n::tr(key + QStringLiteral("_desc")),
            .trailing = settings_sections::unitsWide(input, 30),
        });
        // Null only on the first pass, so the language and scale sections do not replace the theme
        // section.
        if (!_themeSection)
            _themeSection = section; // its icon follows the theme
        column->addWidget(section);
    }
    column->addWidget(settings_sections::separator(
        i18n::tr(QStringLiteral("settings_dialog.appearance.automatic_operations"))));
    // The switch takes its starting position from the subject, and each change by the user is
    // added to that subject. The connection has the switch as its context and so ends with it.
    auto *autoOpen = new UiSwitcher(controller.groupAutoOpenSubject().value());
    autoOpen->setObjectName(QStringLiteral("auto-open"));
    connect(autoOpen, &UiSwitcher::changed, autoOpen,
            [&controller](bool on) { controller.groupAutoOpenSubject().add(on); });
    column->addWidget(new UiControlContainer({
        .icon = AppIcons::autoOpen,
        .title = i18n::tr(QStringLiteral("settings_dialog.appearance.auto_open")),
        .subtitle = i18n::tr(QStringLiteral("settings_dialog.appearance.auto_open_desc")),
        .trailing = autoOpen,
    }));
    column->addWidget(
        settings_sections::separator(i18n::tr(QStringLiteral("settings_dialog.appearance.reset"))));
    column->addWidget(resetSection(SettingsResetKind::settings));
    column->addWidget(resetSection(SettingsResetKind::application));
    column->addStretch(1);
}

// Makes the row for one kind of reset and stores it in that kind's member, where applyTheme finds
// it to colour it. Both kinds must have been made before applyTheme runs.
QWidget *SettingsAppearanceView::resetSection(SettingsResetKind kind)
{
    const bool application = kind == SettingsResetKind::application;
    const QString key = application ? QStringLiteral("settings_dialog.reset_menu.reset_application")
                                    : QStringLiteral("settings_dialog.reset_menu.reset_settings");
    // The button only starts requestReset; nothing is reset until the question has been answered
    // with yes. The wider reset has the danger type, the other one the warning type.
    auto *button = appButton({.label = i18n::tr(QStringLiteral("settings_dialog.reset_menu.reset")),
                              .type = application ? ButtonTypeEnum::danger : ButtonTypeEnum::warning,
                              .mode = ButtonModeEnum::plain,
                              .size = ButtonSizeEnum::small,
                              .onPressed = [this, kind] { requestReset(kind); }});
    button->setObjectName(application ? QStringLiteral("reset-application")
                                      : QStringLiteral("reset-settings"));
    auto *section = new UiControlContainer({
        .icon = AppIcons::reset,
        .title = i18n::tr(key),
        .subtitle = i18n::tr(key + QStringLiteral("_desc")),
        .trailing = button,
    });
    (application ? _resetApplication : _resetSettings) = section;
    return section;
}

QCoro::Task<void> SettingsAppearanceView::requestReset(SettingsResetKind kind)
{
    // The tab may be destroyed while the question is open, for example when the dialog closes. The
    // pointer lives in the coroutine's frame and turns null then, which a plain `this` would not
    // do.
    const QPointer<SettingsAppearanceView> self(this);
    auto asking = confirmSettingsReset(kind, this);
    // The order matters: the pointer is tested after the answer has come, so it tells whether the
    // view exists at that moment. A refusal or a view that has gone ends the coroutine without
    // calling back.
    if (co_await std::move(asking) && self)
        self->_onReset(kind);
}

// Sets again what the sections took from the theme. The theme section changes its icon, and each
// reset section gets its colour set on both header and frame so that the two match. It requires
// all three sections to exist.
void SettingsAppearanceView::applyTheme()
{
    const UiTheme &theme = *this->theme();
    _themeSection->header()->setIcon(themeIcon(theme));
    for (const auto &[section, colors] : {std::pair{_resetSettings, theme.colorScheme().warning()},
                                          std::pair{_resetApplication, theme.colorScheme().danger()}}) {
        section->header()->setColorSet(colors);
        section->frame()->setColorSet(colors);
    }
}
