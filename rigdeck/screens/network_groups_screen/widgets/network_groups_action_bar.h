#pragma once

#include "theme/ui_theme.h"

#include <QWidget>
#include <optional>

class NetworkGroupListController;
class UiButton;

// The bar of bulk actions over the selected groups, in a control panel with 5 u2 of room below
// it: the selection (a tap deselects all), select all, rescan, stop and the commands palette,
// each with its key hint. Its widgets are made once for a theme; the selected count, whether
// select all is offered and the labels that the window's width allows change in place.
class NetworkGroupsActionBar : public QWidget {
    Q_OBJECT

public:
    struct State {
        int selected = 0;
        int count = 0;
        bool wide = true;  // from 180 u2 of window width
        bool wider = true; // from 200 u2
        bool operator==(const State &) const = default;
    };

    NetworkGroupsActionBar(NetworkGroupListController &list, const UiThemePtr &theme,
                           QWidget *parent = nullptr);

    void setState(const State &state);

private:
    UiButton *_selection = nullptr;
    UiButton *_selectAll = nullptr;
    UiButton *_commands = nullptr;
    std::optional<State> _state;
};
