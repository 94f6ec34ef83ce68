#pragma once

#include "theme/ui_theme.h"

#include <QPointer>
#include <QScrollBar>
#include <QVariantAnimation>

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
