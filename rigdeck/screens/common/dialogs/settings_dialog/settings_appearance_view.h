#pragma once

#include "popover_button.h"
#include "screens/common/controllers/settings_appearance_controller.h"
#include "screens/common/dialogs/settings_dialog/settings_reset.h"
#include "screens/common/settings/settings_column.h"

#include <functional>
#include <vector>

class UiControlContainer;

// The choice menus of the appearance tab: dark and light (the blue night is never offered),
// the three languages, and the scales from 110 % to 90 % (and the one in force when the dialog opened).
QWidget *showSettingsAppearanceThemeMenu(SettingsAppearanceController &controller,
                                         const PopoverMenuContentBuilderParams &params);
QWidget *showSettingsAppearanceLocalesMenu(SettingsAppearanceController &controller,
                                           const PopoverMenuContentBuilderParams &params);
QWidget *showSettingsAppearanceScalesMenu(SettingsAppearanceController &controller,
                                          const PopoverMenuContentBuilderParams &params,
                                          const UiTheme &theme);

// The appearance tab: theme, language and scale, the automatic opening of the first group,
// and the two resets, in the warning and the danger colours, which hand their kind to
// `onReset` once the user has confirmed.
class SettingsAppearanceView : public SettingsColumn {
    Q_OBJECT

public:
    using ResetCallback = std::function<void(SettingsResetKind kind)>;

    SettingsAppearanceView(SettingsAppearanceController &controller, ResetCallback onReset,
                           QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;
    void themeChanged() override;

private:
    QWidget *resetSection(SettingsResetKind kind);
    // Asks first; hands a confirmed reset on, unless the tab has gone meanwhile.
    QCoro::Task<void> requestReset(SettingsResetKind kind);
    void applyTheme();

    SettingsAppearanceController &_controller;
    ResetCallback _onReset;
    UiControlContainer *_themeSection = nullptr;
    UiControlContainer *_resetSettings = nullptr;
    UiControlContainer *_resetApplication = nullptr;
};
