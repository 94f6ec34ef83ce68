#pragma once

#include "ui_extensions/ui_border_radius.h"

#include <QColor>
#include <QWidget>
#include <functional>

// The focus ring of a control. The ring lies outside the control's own rectangle, where the
// control cannot paint, so it is a separate transparent widget in the control's parent that
// follows the control and shows while the control has focus.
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

    QWidget *_target;
    std::function<Shape()> _shape;
    Shape _current{};
};
