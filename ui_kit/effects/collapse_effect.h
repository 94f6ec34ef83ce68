#pragma once

#include "effects/ui_curves.h"

#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <optional>

// What a collapse runs over, and along which axis.
struct CollapseOptions {
    std::chrono::milliseconds duration{300};
    QEasingCurve curve = uiEaseInExpo();
    std::optional<double> constraintsLimit;
    bool horizontal = false;
};

// Collapses a view along one axis. For the animated value v (0 … 1) the child is laid out in a
// box at most v × L high (or wide, when horizontal), L being `constraintsLimit` or else the
// window's height (width); the other dimension is free. The child keeps its natural size and
// is clipped while the box shrinks, so at 0 it takes no space (and is hidden, out of the Tab
// order) and at 1 it shows fully when it is not larger than L.
class CollapseEffect : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of `child`; starts collapsed (v = 0).
    explicit CollapseEffect(QWidget *child, CollapseOptions options = {}, QWidget *parent = nullptr);

    // The animated value after the curve.
    double value() const;
    // Jumps to `target` (0 … 1) at once.
    void setTarget(double target);
    // Runs from where the animation stands towards `target`; the whole way takes `duration`,
    // part of the way its share of it.
    void animateTo(double target);
    bool isAnimating() const;

    QWidget *child() const { return _child; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void valueChanged(double value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showChildIfUnfolded();
    void setProgress(double progress);
    double limit() const;
    // The child's size along the axis when it is `across` wide (high, when horizontal).
    int naturalExtent(int across) const;
    int shownExtent(int natural) const;
    void placeChild();

    QWidget *_child;
    CollapseOptions _options;
    double _progress = 0; // before the curve
    QVariantAnimation _animation;
};
