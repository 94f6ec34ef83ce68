// Shows the settings dialog in a real window on the X screen named by DISPLAY (run it under
// xvfb-run -a), in the dark and the light palettes at scales 1.0 and 1.2, and saves what the
// screen shows as PNG files in the folder given as the argument, for a person to look at: each
// of the four tabs, the appearance tab scrolled to its resets, the time-outs tab scrolled to its end with an input in error, the scale
// menu, the refusal of a network time-out above the task time-out, and the dialog in an
// 800 x 600 window.

#include "engine_scope.h"
#include "render_support.h"
#include "screens/common/dialogs/settings_dialog/settings_dialog.h"
#include "services/logging_service/logging_service.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

using render_support::closeDialogs;
using render_support::settle;
using render_support::Shooter;
using render_support::Window;

template <typename T>
T *named(QWidget &root, const QString &name)
{
    return root.findChild<T *>(name);
}

// Types `text` into the input named `name`, then moves the focus away so that it is checked.
void retype(QWidget &window, const QString &name, const QString &text)
{
    auto *edit = named<UiInput>(window, name)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    edit->clearFocus();
    named<UiInput>(window, name)->controller()->validate(); // the window may not have the focus
}

} // namespace

int main(int argc, char **argv)
{
    render_support::Program program(argc, argv, "settings_dialog_render");
    Shooter &shooter = program.shooter;
    testing_support::EngineScope engine;
    LoggingService::initialize(engine.settingsService);

    const std::pair<const char *, UiThemePtr (*)(double)> palettes[] = {{"dark", &UiTheme::dark},
                                                                        {"light", &UiTheme::light}};
    for (const auto &[paletteName, make] : palettes) {
        for (const double scale : {1.0, 1.2}) {
            const QString suffix =
                QStringLiteral("_%1_%2").arg(QLatin1String(paletteName)).arg(scale == 1 ? "100" : "120");
            Window window(make(scale), QSize(1280, 832));
            auto *page = new QWidget;
            window.show(page);
            auto dialog = showSettingsDialog(page, 0);
            auto *view = window.window.findChild<SettingsDialogView *>();
            for (int tab = 0; tab < SettingsDialogView::tabCount; ++tab) {
                view->setCurrentTab(tab);
                shooter.shoot(&window.window, QStringLiteral("tab%1").arg(tab) + suffix);
            }
            view->setCurrentTab(0);
            view->page(0)->verticalScrollBar()->setValue(view->page(0)->verticalScrollBar()->maximum());
            shooter.shoot(&window.window, QStringLiteral("resets") + suffix);
            view->setCurrentTab(1);
            retype(window.window, QStringLiteral("settings_dialog.advanced.threads"), QStringLiteral("25"));
            view->page(1)->verticalScrollBar()->setValue(view->page(1)->verticalScrollBar()->maximum());
            shooter.shoot(&window.window, QStringLiteral("timeouts_error") + suffix);
            retype(window.window, QStringLiteral("settings_dialog.advanced.threads"), QStringLiteral("4"));
            retype(window.window, QStringLiteral("settings_dialog.timeouts.send_data"),
                   QStringLiteral("1900"));
            QTest::mouseClick(named<UiButton>(window.window, QStringLiteral("settings-save")),
                              Qt::LeftButton);
            shooter.shoot(&window.window, QStringLiteral("task_timeout_refused") + suffix);
            closeDialogs(window.window);

            auto again = showSettingsDialog(page, 0);
            settle(400ms);
            named<UiInput>(window.window, QStringLiteral("scale-input"))->menuButton()->controller()->show();
            shooter.shoot(&window.window, QStringLiteral("scale_menu") + suffix);
            closeDialogs(window.window);
        }
    }
    {
        Window window(UiTheme::dark(1), QSize(800, 600));
        auto *page = new QWidget;
        window.show(page);
        auto dialog = showSettingsDialog(page, 1);
        shooter.shoot(&window.window, QStringLiteral("small_window"));
        closeDialogs(window.window);
    }
    {
        // The scale menu with too little room below its field for the whole list.
        Window window(UiTheme::dark(1.2), QSize(800, 380));
        auto *page = new QWidget;
        window.show(page);
        auto dialog = showSettingsDialog(page, 0);
        settle(400ms);
        named<UiInput>(window.window, QStringLiteral("scale-input"))->menuButton()->controller()->show();
        shooter.shoot(&window.window, QStringLiteral("low_window_scale_menu"));
        closeDialogs(window.window);
    }
    LoggingService::dispose();
    return program.exitCode();
}
