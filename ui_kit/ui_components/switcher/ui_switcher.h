#pragma once

#include "support/ui_tappable.h"

#include <QVariantAnimation>
#include <optional>

// An on/off switch: a track that takes the accent colour when on and a knob that slides to the
// on side, both animated over 200 ms. A click or Space/Enter released on it toggles it.
class UiSwitcher : public UiTappable {
    Q_OBJECT

public:
    explicit UiSwitcher(std::optional<bool> value = std::nullopt, QWidget *parent = nullptr);

    bool value() const { return _value; }
    // The owner's value. It is taken only when it differs from the shown value and from what
    // the owner passed last, so an owner that keeps passing its old value leaves a toggled
    // switch alone.
    void setValue(std::optional<bool> value);

    // 0 off … 1 on, while animating in between.
    double tintStrength() const { return _tint.currentValue().toDouble(); }
    double knobPosition() const { return _knob.currentValue().toDouble(); }

    QSize sizeHint() const override;

signals:
    void changed(bool value);

protected:
    void tapped() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showValue(bool value, bool animate);

    bool _value;
    std::optional<bool> _given;
    QVariantAnimation _tint;
    QVariantAnimation _knob;
};
