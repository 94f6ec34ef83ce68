#pragma once

#include "support/ui_themed_widget.h"

#include <QVariantAnimation>

// The loading spinner: two pairs of opposite quarter arcs turning at different speeds, the
// outer one in the accent colour, the inner one the other way in the placeholder colour.
class AppLoader : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppLoader(QWidget *parent = nullptr);

    // The turns of each pair at a time into its cycle (sine ease in and out).
    static double outerTurns(double seconds);
    static double innerTurns(double seconds);

    // Paints two opposite quarter arcs, 6 wide with round caps, of the circle in `square`.
    static void paintHalfArcs(QPainter &painter, const QRectF &square, const QColor &color);

    QSize sizeHint() const override;
    bool isAnimating() const { return _clock.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation _clock;
};
