/*
 * Fills the hooks with factories that build a scene only when called. Each one shares ownership of
 * the clock, which so lives at least as long as the hooks hold them.
 */
#include "screens/splash_screen/seasonal_scenes_setup.h"

#include "app_infrastructure/seasonal_scenes.h"
#include "app_services/sound/seasonal_music.h"
#include "screens/common/seasonal/app_screen_cobweb.h"
#include "screens/common/seasonal/app_screen_snow.h"
#include "screens/splash_screen/intro/intro_show.h"

void installSeasonalScenes(std::shared_ptr<AppClock> clock)
{
    SeasonalScenes::starWarsIntro() = [clock](std::function<void()> onComplete,
                                              QWidget *parent) -> QWidget * {
        return new IntroShow(std::move(onComplete), clock, parent);
    };
    // SplashScreenProvider reads this hook in its constructor, so it must be set before that
    // object is built.
    SeasonalScenes::newYearMusic() = [clock] { return std::make_unique<NewYearMusic>(clock); };
    SeasonalScenes::appScreenBackdrop() = [clock](QWidget *appScreen) -> QWidget * {
        return new AppScreenSnow(appScreen, clock);
    };
    SeasonalScenes::appScreenOverlay() = [clock](QWidget *appScreen) -> QWidget * {
        return new AppScreenCobweb(appScreen, clock);
    };
}
