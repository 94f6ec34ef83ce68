/*
 * Sets up two strips of falling snow as child widgets and keeps their flakes and places in step
 * with the theme and the size of the layer. Both strips run on the same clock and start with
 * default sizes in white, until a theme gives them its unit and colour.
 */
#include "screens/common/seasonal/app_screen_snow.h"

#include "screens/common/seasonal/snow.h"
#include "theme/ui_color_set.h"

#include <QThread>
#include <algorithm>

int AppScreenSnow::flakeCount(Band band, int processors)
{
    const BandSpec &spec = bands[static_cast<size_t>(band)];
    // With 4 processors the header's 21 × 4 = 84 is raised to 200; with 16 it gets 336.
    return std::max(spec.flakesPerProcessor * processors, spec.minimumFlakes);
}

QColor AppScreenSnow::flakeColor(const UiTheme &theme)
{
    QColor color = theme.colorScheme().brightness() == UiBrightness::light
                       ? alphaBlend(QColor(0xFF9E9E9E), 0.8, Qt::white)
                       : QColor(Qt::white);
    color.setAlphaF(0.8f);
    return color;
}

AppScreenSnow::AppScreenSnow(QWidget *parent, std::shared_ptr<AppClock> clock, int processors)
    : SeasonalDecoration(UiEggEnum::newYear, parent),
      _processors(processors > 0 ? processors : QThread::idealThreadCount())
{
    for (const BandSpec &spec : bands) {
        auto *snow =
            new Snow(flakeCount(spec.band, _processors), UiTheme::defaultSize.u2(), Qt::white, clock, this);
        // Heights are fractions of the band. In the header 0.8125 gives (1 − 0.8125) / 0.375 =
        // 0.5, and below the band the result turns negative, which `Snow` skips. The checks
        // against 0 and 1 avoid a division by zero for flakes beyond an edge that does not fade.
        snow->setFade([spec](double y) {
            if (y < spec.visibleFrom)
                return spec.visibleFrom > 0 ? y / spec.visibleFrom : 1.0;
            if (y > spec.visibleTo)
                return spec.visibleTo < 1 ? (1 - y) / (1 - spec.visibleTo) : 1.0;
            return 1.0;
        });
        _snow[static_cast<size_t>(spec.band)] = snow;
    }
}

void AppScreenSnow::themeChanged()
{
    SeasonalDecoration::themeChanged();
    if (!hasTheme())
        return;
    const auto theme = this->theme();
    for (const BandSpec &spec : bands)
        snow(spec.band)->configure(flakeCount(spec.band, _processors), theme->size().u2(),
                                   flakeColor(*theme));
    // The band heights are in theme units too, so they change along with the flakes.
    layoutBands();
}

void AppScreenSnow::resizeEvent(QResizeEvent *)
{
    layoutBands();
}

void AppScreenSnow::layoutBands()
{
    const double u2 = hasTheme() ? double(theme()->size().u2()) : UiTheme::defaultSize.u2();
    for (const BandSpec &spec : bands) {
        const int bandHeight = static_cast<int>(std::lround(spec.heightU2 * u2));
        // The footer hangs from the bottom edge: at a unit of 2 it is 20 high, so in a layer 800
        // high it starts at 780.
        const int top = spec.band == Band::header ? 0 : height() - bandHeight;
        snow(spec.band)->setGeometry(0, top, width(), bandHeight);
    }
}
