#pragma once

#include "support/ui_themed_widget.h"
#include "ui_components/input/ui_input_look.h"
#include "ui_extensions/ui_border_radius.h"

#include <QPointer>
#include <functional>

// The box of a text field: its fill and border, and the tinted addon at its end. It paints
// what its input tells it and reports the pointer coming and going.
class UiInputField : public UiThemedWidget {
    Q_OBJECT

public:
    struct Paint {
        UiInputLook look;
        UiBorderRadius radius;
    };

    UiInputField(std::function<Paint()> paint, QWidget *parent = nullptr);

    // The addon box, whose background and left line the field paints inside its shape.
    void setAddonBox(QWidget *box) { _addonBox = box; }
    bool isHovered() const { return _hovered; }

signals:
    void hoverChanged();
    // A click on the field outside its text (a drop-down field opens its menu).
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A field that takes the keyboard itself (a drop-down) paints its focused look.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<Paint()> _paint;
    QPointer<QWidget> _addonBox;
    bool _hovered = false;
    bool _pressed = false;
};
