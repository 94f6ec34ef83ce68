/*
 * Places the stars once, in the constructor, and paints the stored list each time, so the dots
 * hold still between frames.
 */
#include "screens/splash_screen/intro/intro_star_field.h"

#include <QPainter>
#include <cstdint>

namespace {
class Lcg {
public:
    double next(double limit)
    {
        _state = static_cast<std::uint32_t>(_state * 1664525ull + 1013904223ull);
        return _state / 4294967296.0 * limit;
    }

private:
    std::uint32_t _state = 2;
};
} // namespace

IntroStarField::IntroStarField(QSizeF stage)
{
    Lcg random;
    _stars.reserve(starCount);
    for (int i = 0; i < starCount; ++i) {
        const double x = random.next(stage.width());
        const double y = random.next(stage.height());
        // The results are dropped, but each call moves the generator on; without them the
        // opacities and all later stars would change.
        random.next(0.8);
        random.next(0.8);
        _stars.push_back({{x, y}, 0.4 + random.next(0.6)});
    }
}

void IntroStarField::paint(QPainter &painter, QPointF origin) const
{
    painter.save();
    for (const Star &star : _stars) {
        painter.setOpacity(star.opacity);
        painter.fillRect(QRectF(origin + star.position, QSizeF(1, 1)), Qt::white);
    }
    painter.restore();
}
