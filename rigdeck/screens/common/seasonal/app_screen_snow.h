#pragma once

#include "app_infrastructure/app_clock.h"
#include "screens/common/seasonal/seasonal_decoration.h"

#include <array>

class Snow;

// The New Year snow of the app screen: a band along the top (over the header) and one along the
// bottom (over the footer), each fading out towards the content.
class AppScreenSnow : public SeasonalDecoration {
    Q_OBJECT

public:
    enum class Band { header, footer };
    struct BandSpec {
        Band band;
        double heightU2;
        int flakesPerProcessor;
        int minimumFlakes;
        // Fully visible over [visibleFrom, visibleTo] of the height, fading out beyond.
        double visibleFrom;
        double visibleTo;
    };
    static constexpr std::array<BandSpec, 2> bands{{
        {Band::header, 18, 21, 200, 0, 0.625},
        {Band::footer, 10, 7, 50, 0.375, 1},
    }};

    // The flakes of a band on a machine with `processors` processors.
    static int flakeCount(Band band, int processors);
    // White at 80 % opacity; on a light theme grey at 80 % over white, then at 80 % opacity.
    static QColor flakeColor(const UiTheme &theme);

    explicit AppScreenSnow(QWidget *parent, std::shared_ptr<AppClock> clock = AppClock::system(),
                           int processors = 0);

    Snow *snow(Band band) const { return _snow[static_cast<size_t>(band)]; }

protected:
    void themeChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBands();

    int _processors;
    std::array<Snow *, 2> _snow{};
};
