#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The busy mark of a loading button: an arc that grows, shrinks and turns for as long as it
// is shown, in a square of the given side, moving as the standard indeterminate circular
// progress indicator does.
class UiButtonProgressIndicator : public QWidget {
    Q_OBJECT

public:
    explicit UiButtonProgressIndicator(QWidget *parent = nullptr);

    void setSide(double side);
    double side() const { return _side; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double _side = 0;
    QColor _color;
    QVariantAnimation _spin;
};
