#pragma once

#include "screens/common/dialogs/edit_group/app_range_controller/app_range_controller.h"
#include "support/ui_themed_widget.h"

class UiInput;
class UiText;

// The six boxes of a range row, in large digits, with the row's error under them: an IP row as
// start – end (the end's first two octets fixed to the start's network), a port row as
// address : first port – last port. The row is one focus chain.
class AppRangeInput : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppRangeInput(AppRangeController &row, QWidget *parent = nullptr);

    UiInput *box(int index) const { return _boxes[size_t(index)]; }
    // The height of the message under the boxes, wrapped at `width`; 0 without one.
    int errorHeight(int width) const;

signals:
    // The message under the boxes came, went or changed.
    void errorChanged();

protected:
    void themeChanged() override;
    // Hands the row each key other than a digit before its box takes it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void rowChanged();

    AppRangeController &_row;
    std::array<UiInput *, AppRangeController::boxCount> _boxes{};
    UiText *_error = nullptr;
};
