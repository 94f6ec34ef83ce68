#pragma once

#include "theme/ui_theme.h"

#include <QPointer>
#include <QScrollBar>
#include <QVariantAnimation>
#include <array>

// Keyboard scrolling of a list: by a step of 9 u2, by 0.9 of the viewport, or to an edge,
// animated over 150 ms (ease in and out) and never past the list's ends. The screens bind the
// keys.
enum class ScrollDirection { up, down };

class ScrollAction : public QObject {
    Q_OBJECT

public:
    enum class Kind { step, page, edge };

    ScrollAction(Kind kind, QScrollBar *scrollBar, UiThemePtr theme = nullptr);

    // Where invoking the action in `direction` goes from `offset`.
    static double target(Kind kind, ScrollDirection direction, double offset, double maximum, double viewport,
                         double step);

    void invoke(ScrollDirection direction);

private:
    Kind _kind;
    QPointer<QScrollBar> _scrollBar;
    UiThemePtr _theme;
    QVariantAnimation _animation;
};

// The keys that scroll a list, the same on every screen.
struct ScrollKey {
    Qt::Key key;
    ScrollAction::Kind kind;
    ScrollDirection direction;
};
inline constexpr std::array<ScrollKey, 6> scrollKeys{{
    {Qt::Key_PageUp, ScrollAction::Kind::page, ScrollDirection::up},
    {Qt::Key_PageDown, ScrollAction::Kind::page, ScrollDirection::down},
    {Qt::Key_Home, ScrollAction::Kind::edge, ScrollDirection::up},
    {Qt::Key_End, ScrollAction::Kind::edge, ScrollDirection::down},
    {Qt::Key_Up, ScrollAction::Kind::step, ScrollDirection::up},
    {Qt::Key_Down, ScrollAction::Kind::step, ScrollDirection::down},
}};
