/*
 * Holds the flakes' positions and moves them one step per tick, with randomness and time passed in
 * as functions. The field fills itself on the first tick that finds an area, and flakes that drift
 * out are reused at the top, so falling does not change their number. Reconfiguring adjusts the
 * flakes in place and then adds or removes the difference.
 */
#include "screens/common/seasonal/snow_field.h"

#include <cmath>

SnowField::SnowField(int count, double maxRadius, Random random, Millisecond millisecond)
    : _count(count), _maxRadius(maxRadius), _random(std::move(random)), _millisecond(std::move(millisecond))
{ }

QChar SnowField::nextCharacter() const
{
    // Flakes made within the same millisecond share a glyph: at 500 it is 500 % 3 = 2, the third.
    return glyphs.at(_millisecond() % 3);
}

SnowBall SnowField::newFlake()
{
    const double x = _random() * _area.width();
    const double y = _random() * _area.height();
    const double radius = _random() * _maxRadius + 2;
    const double density = _random() * 0.1;
    return {x, y, radius, density, nextCharacter()};
}

void SnowField::configure(int count, double maxRadius)
{
    const int oldCount = _count;
    _count = count;
    _maxRadius = maxRadius;
    for (int i = 0; i < oldCount && i < static_cast<int>(_flakes.size()); ++i) {
        SnowBall &flake = _flakes[i];
        flake.radius = _random() * _maxRadius + 2;
        const double density = _random() * 0.1;
        flake.density = density >= 0.75 * _maxRadius ? density : density / 3;
        flake.character = nextCharacter();
    }
    if (_flakes.empty())
        return; // the first frame fills the field
    const int difference = count - oldCount;
    if (difference >= 1)
        for (int i = 0; i < difference; ++i)
            _flakes.push_back(newFlake());
    else
        _flakes.erase(_flakes.begin(), _flakes.begin() + std::min<size_t>(-difference, _flakes.size()));
}

void SnowField::tick()
{
    _angle += angleStep;
    if (_flakes.empty() && !_area.isEmpty())
        for (int i = 0; i < _count; ++i)
            _flakes.push_back(newFlake());
    const int moving = std::min<int>(_count, static_cast<int>(_flakes.size()));
    for (int i = 0; i < moving; ++i) {
        SnowBall &flake = _flakes[i];
        // The radius is at least 2 and the cosine at least −1, so each flake sinks by 0.1 or more
        // a frame.
        flake.y += std::abs(std::cos(_angle + flake.density) + flake.radius) * speed;
        // The radius is fixed between configures, so a flake keeps drifting one way: 2 gives about
        // 0.18 to the right, 4 about 0.15 to the left.
        flake.x += std::sin(flake.radius) * 2 * speed;
        // Flakes only fall, so one above the top is still on its way in (put back there, it
        // would be put back again on every frame and never snow again).
        if (flake.x > _area.width() + flake.radius || flake.x < -flake.radius ||
            flake.y > _area.height() + flake.radius)
            putBack(flake, i);
    }
}

void SnowField::putBack(SnowBall &flake, int index)
{
    const double width = _area.width();
    flake.character = nextCharacter();
    // The index decides the way back in: three of four flakes start at −10, those at 0, 20, 40 and
    // so on at a random height up to 10 above, and the rest, such as 4 or 8, right at the top
    // edge. Radius and density stay as they were.
    if (index % 4 != 0) {
        flake.x = _random() * width;
        flake.y = -10;
    } else if (index % 5 == 0) {
        flake.x = _random() * width - _random() * 10;
        flake.y = -_random() * 10;
    } else {
        flake.x = _random() * width - _random() * 10;
        flake.y = 0;
    }
}
