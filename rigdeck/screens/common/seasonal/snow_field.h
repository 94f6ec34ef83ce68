#pragma once

#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

// One snowflake: its centre, its size, its own sway phase and its glyph.
struct SnowBall {
    double x;
    double y;
    double radius;
    double density;
    QChar character;
};

// The flakes of a snow area and how they move, apart from any drawing. Every flake falls by
// |cos(angle + density) + radius| × 0.1 and drifts sideways by sin(radius) × 2 × 0.1 on each
// frame while the angle grows by 0.01; a flake that leaves the area by more than its radius is
// put back along its top, mostly a little above it.
class SnowField {
public:
    // Uniform random numbers in [0, 1).
    using Random = std::function<double()>;
    // The millisecond of the clock's current second (0 … 999): it picks a new flake's glyph.
    using Millisecond = std::function<int()>;

    static constexpr double speed = 0.1;
    static constexpr double angleStep = 0.01;
    // The glyphs a flake is drawn with: the first three of these.
    static inline const QString glyphs = QStringLiteral("✶❅❆❄");

    SnowField(int count, double maxRadius, Random random, Millisecond millisecond);

    // The area the flakes fall in (from the last layout).
    void setArea(QSizeF area) { _area = area; }
    // Another count or size (or colour, which the field does not see): the flakes there get new
    // sizes and phases where they are, then flakes are added or removed from the front.
    void configure(int count, double maxRadius);
    // One frame: fills an empty field once the area is known, then moves every flake.
    void tick();

    const std::vector<SnowBall> &flakes() const { return _flakes; }
    int count() const { return _count; }
    double maxRadius() const { return _maxRadius; }
    double angle() const { return _angle; }

private:
    SnowBall newFlake();
    QChar nextCharacter() const;
    void putBack(SnowBall &flake, int index);

    int _count;
    double _maxRadius;
    Random _random;
    Millisecond _millisecond;
    QSizeF _area;
    double _angle = 0;
    std::vector<SnowBall> _flakes;
};
