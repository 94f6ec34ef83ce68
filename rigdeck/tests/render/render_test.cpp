// Renders the shell's painted views into PNG files in the build folder (rigdeck/render/), for a
// person to look at: the rows list scrolled sideways, the line chart with its tooltip, the May 4
// intro and its crawl, the New Year snow and the Halloween cobweb, and the splash in the Halloween
// and New Year themes.

#include "../rows_list/synthetic_rows.h"

#include "fake_clock.h"
#include "screens/common/line_chart/app_line_chart.h"
#include "screens/common/seasonal/app_screen_cobweb.h"
#include "screens/common/seasonal/app_screen_snow.h"
#include "screens/splash_screen/app_splash_screen.h"
#include "screens/splash_screen/intro/intro_show.h"
#include "theme/ui_theme_provider.h"

#include <QDir>
#include <QTest>
#include <gmock/gmock.h>

#include <cmath>

using namespace std::chrono_literals;

namespace {

void save(QWidget &widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(RIGDECK_RENDER_DIR));
    const QString path = QStringLiteral(RIGDECK_RENDER_DIR "/") + name + QStringLiteral(".png");
    ASSERT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// A page of the app screen's colour in a theme, as the layers and views sit on it.
class Page : public QWidget {
public:
    explicit Page(UiThemePtr theme, QSize size) : _theme(theme)
    {
        new UiThemeProvider(this, std::move(theme));
        resize(size);
        QPalette colors = palette();
        colors.setColor(QPalette::Window, _theme->colorScheme().bg().pageColor());
        setPalette(colors);
        setAutoFillBackground(true);
    }

private:
    UiThemePtr _theme;
};

struct Metric {
    double time;
    double hashrate;
    double power;
};

} // namespace

TEST(Render, RowsListScrolledSideways)
{
    for (const auto &[name, theme] : {std::pair{"dark", UiTheme::dark(1)}, {"light", UiTheme::light(1)}}) {
        auto clock = std::make_shared<FakeClock>();
        Page page(theme, {1280, 832});
        auto rigs = syntheticRigs(40);
        SyntheticBuild build;
        auto info = build.info();
        // Value groups in the fixed cells, as the device rows have them.
        info.headerCellBuilder = [](const UiTheme &, SyntheticRig &rig) {
            AppListItemDescription address{
                .value = rig.address, .label = QStringLiteral("IP"), .fixedWidth = 80};
            AppListItemDescription model{
                .value = QStringLiteral("Rig %1").arg(rig.index % 7 == 0 ? "XL 200" : "M30"),
                .label = QStringLiteral("Model")};
            return std::make_shared<AppValueGroupsCell>(std::vector{address, model});
        };
        info.footerCellBuilder = [](const UiTheme &, SyntheticRig &rig) {
            AppListItemDescription status{.value = rig.index % 5 ? QStringLiteral("Mining")
                                                                 : QStringLiteral("Stopped"),
                                          .label = QStringLiteral("Status")};
            return std::make_shared<AppValueGroupsCell>(std::vector{status});
        };
        auto *list =
            new AppRowsList<SyntheticRig>(theme, pointers(rigs), info, rigAddress,
                                          {.padding = QMarginsF(15, 10, 15, 10), .clock = clock}, &page);
        list->setGeometry(page.rect());
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        list->viewport()->repaint();
        clock->advance(AppRowsListColumnWidths::republishDelay);
        list->scrollHost().jumpTo(300);
        QTest::mouseMove(list->viewport(), {1, 1}); // the pointer may stand there from the page before
        QTest::mouseMove(list->viewport(), list->rowLayout(3).cells[6].center().toPoint());
        clock->advance(400ms);
        save(page, QStringLiteral("rows_list_sideways_%1").arg(name));
    }
}

TEST(Render, LineChartWithTooltip)
{
    for (const auto &[name, theme] : {std::pair{"dark", UiTheme::dark(1)}, {"light", UiTheme::light(1)}}) {
        Page page(theme, {680, 250});
        std::vector<Metric> data;
        for (int i = 0; i <= 200; ++i) {
            const double t = 1700000000 + i * 360.0;
            data.push_back({t, 98 + 6 * std::sin(i / 9.0) + (i % 7) * 0.6, 3150 + 90 * std::cos(i / 13.0)});
        }
        const auto &scheme = theme->colorScheme();
        AppChartLineDescription<Metric> hashrate;
        hashrate.valueGetter = [](const Metric &m) { return m.hashrate; };
        hashrate.maxValue = 110;
        hashrate.color = scheme.accent().main;
        QColor top = hashrate.color;
        top.setAlphaF(0.7f);
        QColor bottom = hashrate.color;
        bottom.setAlphaF(0);
        hashrate.areaData = QGradientStops{{0, top}, {1, bottom}};
        hashrate.axisFormatter = [](double v) { return QString::number(std::round(v)); };
        hashrate.title = QStringLiteral("Hashrate");
        hashrate.showLeftTitles = true;
        AppChartLineDescription<Metric> power;
        power.valueGetter = [](const Metric &m) { return m.power; };
        power.maxValue = 3300;
        power.color = scheme.text().secondary();
        power.lineWidth = 1;
        power.dashArray = {4, 4};
        power.curveSmoothness = 0.05;
        power.formatter = [](double v) { return QString::number(std::round(v)); };
        power.title = QStringLiteral("Power");
        power.units = QStringLiteral(" W");
        power.showRightTitles = true;
        AppChartXAxisDescription<Metric> axis{
            .valueGetter = [](const Metric &m) { return m.time; },
            .labelBuilder =
                [](double x) { return QDateTime::fromSecsSinceEpoch(qint64(x), Qt::UTC).toString("HH:mm"); },
            .tooltipFormatter =
                [](double x) {
                    return QDateTime::fromSecsSinceEpoch(qint64(x), Qt::UTC).toString("dd.MM HH:mm:ss");
                },
            .interval = 10800};
        auto *chart =
            new AppLineChart<Metric>(theme, data, {hashrate, power}, axis, 2, AppClock::system(), &page);
        chart->setGeometry(40, 80, 600, 150);
        page.show();
        chart->touchAt(chart->seriesPoints(0)[120]);
        save(page, QStringLiteral("line_chart_tooltip_%1").arg(name));
    }
}

TEST(Render, IntroAndCrawl)
{
    auto clock = std::make_shared<FakeClock>();
    QWidget window;
    window.resize(1280, 832);
    auto *show = new IntroShow([] {}, clock, &window);
    show->resize(window.size());
    window.show();
    clock->advance(5s);
    save(window, QStringLiteral("intro"));
    clock->advance(4s + 1500ms);
    save(window, QStringLiteral("intro_title"));
    clock->advance(45s);
    save(window, QStringLiteral("intro_crawl"));
}

TEST(Render, NewYearSnowAndHalloweenCobweb)
{
    auto clock = std::make_shared<FakeClock>();
    for (const auto &[name, theme] : {std::pair{"dark", UiTheme::dark(1)}, {"light", UiTheme::light(1)}}) {
        Page page(theme, {1280, 832});
        SeasonalTheme::activeEgg().add(UiEggEnum::newYear);
        new AppScreenSnow(&page, clock, 8);
        page.show();
        clock->advance(5s);
        save(page, QStringLiteral("snow_%1").arg(name));
    }
    for (const auto &[name, theme] : {std::pair{"dark", UiTheme::dark(1)}, {"light", UiTheme::light(1)}}) {
        Page page(theme, {1280, 832});
        SeasonalTheme::activeEgg().add(UiEggEnum::halloween);
        new AppScreenCobweb(&page, clock);
        page.show();
        save(page, QStringLiteral("web_%1").arg(name));
    }
    SeasonalTheme::activeEgg().add(std::nullopt);
}

TEST(Render, SplashWithCobwebAndOrnaments)
{
    for (const auto &[name, egg] :
         {std::pair{"halloween", UiEggEnum::halloween}, {"new_year", UiEggEnum::newYear}}) {
        SeasonalTheme::activeEgg().add(egg);
        auto clock = std::make_shared<FakeClock>();
        QWidget window;
        window.resize(1280, 832);
        auto *splash = new AppSplashScreen([] {}, false, clock, &window);
        splash->resize(window.size());
        window.show();
        clock->advance(2s); // holding at 0.8: everything but the fade-out has played
        save(window, QStringLiteral("splash_%1").arg(name));
    }
    SeasonalTheme::activeEgg().add(std::nullopt);
}
