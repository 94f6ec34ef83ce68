#pragma once

#include <QPointF>
#include <QSizeF>
#include <vector>

class QPainter;

// The intro's star field: 400 pale dots at pseudo-random places of the stage, the same every
// time. A linear congruential generator started at 2 (state = (state × 1664525 + 1013904223)
// mod 2^32, value = state / 2^32 × limit) draws five values per star: x, y, two unused ones of
// limit 0.8 and the opacity above 0.4 (limit 0.6).
class IntroStarField {
public:
    struct Star {
        QPointF position;
        double opacity;
    };

    static constexpr int starCount = 400;

    explicit IntroStarField(QSizeF stage);

    const std::vector<Star> &stars() const { return _stars; }
    // Each star as a 1 × 1 white box, the stage's top left at `origin`.
    void paint(QPainter &painter, QPointF origin) const;

private:
    std::vector<Star> _stars;
};
