#pragma once

#include "ui_extensions/ui_border_radius.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

// The focus ring of a control. The ring lies outside the control's own rectangle, where the
// control cannot paint, so it is a separate transparent widget that follows the control and
// shows while the control has focus. It lives in the control's parent, or, where the control
// sits on its parent's edge (a row of buttons wrapped edge to edge), in the nearest ancestor with
// room for it: never above a scroll area's viewport or in another window.
class UiFocusOutline : public QWidget {
    Q_OBJECT

public:
    struct Shape {
        UiBorderRadius contentRadius; // corners of the control
        double outlineGap;            // distance of the ring outside the control
        double strokeAlign;           // −1 inside, 0 centred on, 1 outside the ring's box
        double width;                 // u1 of the theme
        QColor color;                 // drawn at 30 % alpha
    };

    // Attaches a ring to `target`; `shape` is read whenever the ring is placed or painted.
    static UiFocusOutline *attach(QWidget *target, std::function<Shape()> shape);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    UiFocusOutline(QWidget *target, std::function<Shape()> shape);

    void follow();
    // The ancestor of the target whose rectangle holds `ring` (in the target parent's
    // coordinates), or the highest it may go to.
    QWidget *hostFor(QRect ring) const;
    void watchUpTo(QWidget *host);
    void unwatch();

    // Null once the control is gone: a container it was in may still move before the ring's own
    // deletion comes.
    QPointer<QWidget> _target;
    QList<QPointer<QWidget>> _between; // the target's ancestors below the ring's host
    std::function<Shape()> _shape;
    Shape _current{};
};
