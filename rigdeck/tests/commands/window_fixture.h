/*
 * Builds a themed, active window and registers its navigator with RigdeckApp, so it has to exist
 * before a test opens a dialog. Lookups by name go through dialog(), which waits for the last
 * route to finish coming in, so that clicks land on settled widgets. The destructor withdraws the
 * registration before the navigator goes.
 */
#pragma once

// A window with the application's navigator on the offscreen screen, the one dialogs open on,
// and the way to the buttons of the topmost dialog.

#include "app_infrastructure/keyboard_modifiers.h"
#include "navigation/app_navigator.h"
#include "screens/common/rigdeck_app.h"
#include "test_event_loop.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/dialog/ui_dialog_wrapper.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testing_support {

struct DialogWindow {
    DialogWindow()
    {
        new UiThemeProvider(&window, UiTheme::dark(1));
        window.resize(1280, 800);
        navigator = new AppNavigator(&window);
        navigator->resize(window.size());
        RigdeckApp::saveNavigatorState(navigator);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~DialogWindow()
    {
        keyboard_modifiers::setSource(nullptr);
        RigdeckApp::saveNavigatorState(nullptr);
        // Deleted while the window still exists; as a child it leaves the window's list, so the
        // window does not delete it again.
        delete navigator;
    }

    // The dialog on top, once it has come in.
    UiDialogRoute *dialog() const
    {
        UiDialogRoute *route = nullptr;
        // The result of the wait is not used: after a timeout the route is returned as last seen,
        // null or still in transition.
        waitUntil([&] {
            const auto routes = window.findChildren<UiDialogRoute *>();
            route = routes.isEmpty() ? nullptr : routes.last();
            return route && route->transitionValue() == 1.0;
        });
        return route;
    }
    bool dialogOpen() const { return window.findChild<UiDialogRoute *>() != nullptr; }
    bool dialogsGone() const
    {
        return waitUntil([&] { return !dialogOpen(); });
    }
    template <typename W = UiButton>
    W *inDialog(const QString &name) const
    {
        UiDialogRoute *route = dialog();
        return route ? route->findChild<W *>(name) : nullptr;
    }
    static void click(QWidget *widget)
    {
        if (widget)
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    QWidget window;
    AppNavigator *navigator;
};

} // namespace testing_support
