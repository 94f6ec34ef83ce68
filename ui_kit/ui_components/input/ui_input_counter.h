#pragma once

#include "support/ui_themed_widget.h"

#include <QVariantAnimation>

class QGraphicsOpacityEffect;
class UiInputController;
class UiInputIconButton;
class UiText;

// The end of a focused field: the text's length against its limit ("5/12") and a clear
// button in the same place. The count shows until the pointer comes over it, then the clear
// button fades in; a field without a limit shows only the clear button. Nothing shows while
// the field does not have the focus.
class UiInputCounter : public UiThemedWidget {
    Q_OBJECT

public:
    explicit UiInputCounter(UiInputController *controller, QWidget *parent = nullptr);

    // The count, empty without a limit.
    QString countText() const;
    // 0 while the count shows, 1 while the clear button shows.
    double clearShown() const { return _fade.currentValue().toDouble(); }
    UiInputIconButton *clearButton() const { return _clear; }

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    void setSuffixHovered(bool hovered);
    // 0 the count, 1 the clear button, in between both partly.
    void showClear(double shown);
    void focusChanged();
    void place();

    UiInputController *_controller;
    UiText *_count;
    UiInputIconButton *_clear;
    QGraphicsOpacityEffect *_countOpacity;
    QGraphicsOpacityEffect *_clearOpacity;
    QVariantAnimation _fade;
};
