#pragma once

#include "screens/common/controllers/settings_dialog_controller.h"
#include "screens/common/dialogs/settings_dialog/settings_reset.h"
#include "support/ui_themed_widget.h"
#include "ui_components/dialog/ui_dialog.h"

#include <QCoro/QCoroTask>
#include <array>
#include <variant>

class QScrollArea;
class UiDialogWrapper;
class QStackedWidget;
class UiButton;

// How the settings dialog ends when it does not just close: with the settings to save, or
// with a confirmed reset.
using SettingsDialogResult = std::variant<AppSettings, SettingsResetKind>;

// Opens the settings dialog over a copy of the current settings, on `initialTab` (0 the
// appearance, 3 the logs), and completes once it has closed and its outcome is applied: saved
// settings go to the settings service; a reset runs (and restarts the application); any
// other way of closing puts back the theme and the language in force when it opened.
QCoro::Task<void> showSettingsDialog(QWidget *context, int initialTab = 0);

// The settings dialog's content: a tab bar (appearance, time-outs, unlock, logs) over the
// selected tab, which scrolls. It keeps the dialog 104 × 120 u2 and within the window.
class SettingsDialogView : public UiThemedWidget {
    Q_OBJECT

public:
    static constexpr int tabCount = 4;

    SettingsDialogView(int initialTab, SettingsDialogController &controller,
                       std::function<void(SettingsResetKind)> onReset, QWidget *parent = nullptr);

    int currentTab() const { return _currentTab; }
    void setCurrentTab(int index);
    // Null until the view is placed in a themed window.
    UiButton *tab(int index) const { return _tabs[size_t(index)]; }
    QScrollArea *page(int index) const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void themeChanged() override;

private:
    void build();
    QWidget *tabContent(int index);
    // A tab's content in a vertical scroll area, with margins on every side.
    void addTab(QWidget *content);
    // Makes every tab's content again in the language now in force, keeping where each is
    // scrolled to; the edits live in the controllers.
    void retranslateTabs();
    QRect indicatorPlace() const;
    void placeIndicator();
    void fitDialog();
    UiDialogWrapper *dialogWrapper() const;

    SettingsDialogController &_controller;
    std::function<void(SettingsResetKind)> _onReset;
    int _currentTab;
    std::array<UiButton *, tabCount> _tabs{};
    QScrollArea *_bar = nullptr;
    QWidget *_tabRow = nullptr;
    QWidget *_indicator = nullptr;
    QStackedWidget *_pages = nullptr;
    QWidget *_watchedWindow = nullptr;
};

// The footer: Cancel, and Save, enabled while no input is in error. Save checks every input
// first, then refuses a network time-out above the task time-out with an information dialog
// and keeps the dialog open; otherwise it closes the dialog with the settings.
class SettingsDialogFooter : public QWidget {
    Q_OBJECT

public:
    SettingsDialogFooter(UiDialogCloseOf<SettingsDialogResult> close, SettingsDialogController &controller,
                         QWidget *parent = nullptr);

    UiButton *saveButton() const { return _save; }

private:
    QCoro::Task<void> save();

    UiDialogCloseOf<SettingsDialogResult> _close;
    SettingsDialogController &_controller;
    UiButton *_save;
};
