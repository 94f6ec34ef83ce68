#pragma once

#include "support/ui_themed_widget.h"

// The selection mark of a choice: a ring, with a dot when selected. It takes no input; the row
// holding it (a menu row, for example) does.
class UiRadioButton : public UiThemedWidget {
    Q_OBJECT

public:
    explicit UiRadioButton(bool selected = false, QWidget *parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected;
};
