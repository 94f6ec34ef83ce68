#pragma once

#include "offscreen_application.h"

#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/miners_list_screen/miners_list_screen.h"

#include <memory>

// The device list screen over `group` filling the benchmarks' window in `theme`, shown; null
// when the window never shows.
inline MinersListScreen *showMinersListScreen(QWidget &window, std::shared_ptr<NetworkGroupController> group,
                                              const UiThemePtr &theme = UiTheme::dark(1))
{
    themeWindow(window, theme);
    auto *screen = new MinersListScreen(QVariant::fromValue(MinersListScreenArgs{std::move(group)}), &window);
    screen->resize(window.size());
    return showWindow(window) ? screen : nullptr;
}
