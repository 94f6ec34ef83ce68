// Renders the shell's painted views into PNG files in the build folder (rigdeck/render/), for a
// person to look at: the rows list scrolled sideways, the line chart with its tooltip, the May 4
// intro and its crawl, the New Year snow and the Halloween cobweb, and the splash in the Halloween
// and New Year themes. A few pixels of each picture are checked: what it is meant to show is there.

#include "../rows_list/synthetic_rows.h"

#include "fake_clock.h"
#include "picture_checks.h"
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
using testing_support::countPainted;
using testing_support::countPixels;
using testing_support::near;

namespace {

// Saves the widget's picture and gives it back for the checks.
QImage save(QWidget &widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(RIGDECK_RENDER_DIR));
    const QString path = QStringLiteral(RIGDECK_RENDER_DIR "/") + name + QStringLiteral(".png");
    const QImage picture = widget.grab().toImage();
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    return picture;
}

// How many pixels of `area` are of `color`, give or take a little.
int countOf(const QImage &picture, const QRect &area, const QColor &color, int tolerance = 3)
{
    return countPixels(picture, area, [&](const QColor &pixel) { return near(pixel, color, tolerance); });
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
        const QImage picture = save(page, QStringLiteral("rows_list_sideways_%1").arg(name));

        // The row under the pointer in the hover fill, its neighbour in the plain one, and the
        // pointed cell's copy button on a square of the overlay colour.
        const auto at = [&](QPointF inViewport) {
            return picture.pixelColor(list->viewport()->mapTo(&page, inViewport.toPoint()));
        };
        const auto &scheme = theme->colorScheme();
        const AppRowLayout hovered = list->rowLayout(3);
        const AppRowLayout plain = list->rowLayout(2);
        EXPECT_EQ(at(hovered.row.topLeft() + QPointF(2, 3)), scheme.bg().dark()) << name;
        EXPECT_EQ(at(plain.row.topLeft() + QPointF(2, 3)), scheme.bg().overlayColor()) << name;
        const double side = 4 * theme->size().u2();
        const QRectF copyButton(hovered.cells[6].right() - side, hovered.cells[6].top(), side, side);
        EXPECT_EQ(at(copyButton.topLeft() + QPointF(2, side / 2)), scheme.bg().overlayColor()) << name;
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
        const QImage picture = save(page, QStringLiteral("line_chart_tooltip_%1").arg(name));

        // The tooltip's box in the overlay colour, its hashrate line in the series' colour.
        ASSERT_NE(chart->tooltip(), nullptr);
        const QRect tooltip(chart->tooltip()->mapTo(&page, QPoint()), chart->tooltip()->size());
        EXPECT_EQ(picture.pixelColor(tooltip.left() + 3, tooltip.center().y()), scheme.bg().overlayColor())
            << name;
        EXPECT_GT(countOf(picture, tooltip, hashrate.color, 30), 20) << name;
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
    // The opening line in teal, then the title and the crawl in yellow, on black.
    const QColor teal(0x4B, 0xD5, 0xEE);
    const QColor yellow(0xF5, 0xC5, 0x18);
    const QRect middle(320, 250, 640, 400);
    clock->advance(5s);
    const QImage line = save(window, QStringLiteral("intro"));
    EXPECT_GT(countOf(line, middle, teal, 20), 1000);
    EXPECT_EQ(countOf(line, middle, yellow, 40), 0);
    clock->advance(4s + 1500ms);
    const QImage title = save(window, QStringLiteral("intro_title"));
    EXPECT_GT(countOf(title, middle, yellow, 20), 20000);
    clock->advance(45s);
    const QImage crawl = save(window, QStringLiteral("intro_crawl"));
    EXPECT_GT(countOf(crawl, middle, yellow, 20), 5000);
    EXPECT_EQ(crawl.pixelColor(640, 100), QColor(Qt::black)) << "space above the crawl";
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
        const QImage picture = save(page, QStringLiteral("snow_%1").arg(name));

        // Flakes in the bands at the top and the bottom, fading away from the edges.
        const QColor pageColor = theme->colorScheme().bg().pageColor();
        EXPECT_GT(countPainted(picture, QRect(0, 0, 1280, 40), pageColor, 8), 500) << name;
        EXPECT_GT(countPainted(picture, QRect(0, 792, 1280, 40), pageColor, 8), 200) << name;
        EXPECT_EQ(countPainted(picture, QRect(0, 200, 1280, 400), pageColor), 0) << name;
    }
    for (const auto &[name, theme] : {std::pair{"dark", UiTheme::dark(1)}, {"light", UiTheme::light(1)}}) {
        Page page(theme, {1280, 832});
        SeasonalTheme::activeEgg().add(UiEggEnum::halloween);
        new AppScreenCobweb(&page, clock);
        page.show();
        const QImage picture = save(page, QStringLiteral("web_%1").arg(name));

        // Threads in the top left corner, none far from it.
        const QColor pageColor = theme->colorScheme().bg().pageColor();
        EXPECT_GT(countPainted(picture, QRect(0, 0, 200, 150), pageColor, 20), 1000) << name;
        EXPECT_EQ(countPainted(picture, QRect(500, 330, 780, 502), pageColor), 0) << name;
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
        const QImage picture = save(window, QStringLiteral("splash_%1").arg(name));

        // The web's grey threads above the logo at Halloween; the red bauble on the name at
        // New Year.
        const int threads = countPixels(picture, QRect(0, 0, 560, 330), [](const QColor &pixel) {
            return pixel.lightness() > 90 && std::abs(pixel.red() - pixel.blue()) < 12 &&
                   std::abs(pixel.green() - pixel.blue()) < 12;
        });
        const int red = countPixels(picture, QRect(180, 380, 200, 60), [](const QColor &pixel) {
            return pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90;
        });
        if (egg == UiEggEnum::halloween) {
            EXPECT_GT(threads, 1000) << threads;
            EXPECT_EQ(red, 0);
        } else {
            EXPECT_LT(threads, 100) << threads;
            EXPECT_GT(red, 50) << red;
        }
    }
    SeasonalTheme::activeEgg().add(std::nullopt);
}
