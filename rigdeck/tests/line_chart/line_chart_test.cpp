/*
 * Checks the line chart on two levels: the functions that turn values, ranges and intervals into
 * positions, and the widget that draws the series, labels its sides, shows a tooltip and animates
 * new data. The functions measure height from 0 at the bottom to 100 at the top, while the
 * widget's points are pixels with y growing downwards. Samples reach the chart through the getters
 * of the axis and line descriptions, which the helpers build. The animation runs on a fake clock,
 * so it moves when a test advances that clock.
 */
#include "fake_clock.h"
#include "screens/common/line_chart/app_line_chart.h"
#include "screens/common/line_chart/line_chart_geometry.h"

#include <QTest>
#include <gmock/gmock.h>

#include <cmath>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::Pair;

namespace {

struct Sample {
    double time;
    double hashrate;
    double power;
};

// Labels and tooltip have separate formatters: the tooltip's "t=10" cannot be mistaken for the
// axis label "10".
AppChartXAxisDescription<Sample> timeAxis()
{
    return {.valueGetter = [](const Sample &s) { return s.time; },
            .labelBuilder = [](double x) { return QString::number(x); },
            .tooltipFormatter = [](double x) { return QStringLiteral("t=%1").arg(x); },
            .interval = 10};
}

AppChartLineDescription<Sample> line(std::function<double(const Sample &)> getter, double maxValue,
                                     QColor color, QString title, QString units = {})
{
    AppChartLineDescription<Sample> description;
    description.valueGetter = std::move(getter);
    description.maxValue = maxValue;
    description.color = color;
    description.title = std::move(title);
    description.units = std::move(units);
    return description;
}

// No axis formatter is set, so the side labels use the default text with two decimals, such as
// "200.00".
AppChartLineDescription<Sample> hashrateLine(double maxValue = 200)
{
    auto description = line([](const Sample &s) { return s.hashrate; }, maxValue, Qt::red, "Hashrate");
    description.showLeftTitles = true;
    return description;
}

// The rounding formatter applies to the axis alone: 1500 reads "1500 W" beside the plot but
// "1500.00 W" in the tooltip.
AppChartLineDescription<Sample> powerLine(double maxValue = 3000)
{
    auto description = line([](const Sample &s) { return s.power; }, maxValue, Qt::blue, "Power", " W");
    description.axisFormatter = [](double v) { return QString::number(std::round(v)); };
    description.showRightTitles = true;
    return description;
}

class LineChartTest : public testing::Test {
protected:
    // The chart is a child of `window`, which deletes it, so the returned pointer is valid as long
    // as the fixture. The 80 pixels above the chart leave room for a tooltip that stands outside
    // it.
    AppLineChart<Sample> *chart(std::vector<Sample> data, std::vector<AppChartLineDescription<Sample>> lines,
                                int horizontalLines = 2)
    {
        auto *chart = new AppLineChart<Sample>(UiTheme::dark(1.0), std::move(data), std::move(lines),
                                               timeAxis(), horizontalLines, clock, &window);
        chart->setGeometry(40, 80, 600, 150);
        window.resize(700, 300);
        // A child widget counts as visible once its window is shown, which the tooltip test relies
        // on.
        window.show();
        return chart;
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QWidget window;
};

} // namespace

TEST(LineChartGeometry, ValuesAreScaledToTheirSeriesAndUnusableScalesLieFlatAtZero)
{
    struct Case {
        double value;
        double maxValue;
        double plotY;
    };
    const double nan = std::nan("");
    const double inf = INFINITY;
    // The result is the percentage of the series' maximum, so 1500 of 3000 gives 50. A maximum
    // that is zero, negative or not finite gives 0, as does a value that is not finite, instead of
    // passing NaN or infinity on.
    for (const auto &c :
         {Case{1500, 3000, 50}, Case{3000, 3000, 100}, Case{0, 3000, 0}, Case{5, 0, 0}, Case{5, -10, 0},
          Case{5, nan, 0}, Case{5, inf, 0}, Case{nan, 100, 0}, Case{inf, 100, 0}})
        EXPECT_DOUBLE_EQ(line_chart::plotY(c.value, c.maxValue), c.plotY) << c.value << " of " << c.maxValue;
    // The way back from a position to a value: 50 percent of 3000 is 1500, and a scale of NaN
    // again yields 0.
    EXPECT_DOUBLE_EQ(line_chart::valueAt(50, 3000), 1500);
    EXPECT_DOUBLE_EQ(line_chart::valueAt(50, nan), 0);
}

TEST(LineChartGeometry, LabelsStandAtFractionsOfTheRangeAndBottomLabelsSkipTheEnds)
{
    using testing::DoubleNear;
    // Two inner lines cut the range into three parts of 100 / 3 = 33.33. Labels also stand at both
    // ends, the grid lines below do not.
    EXPECT_THAT(line_chart::axisLabelPositions(2),
                ElementsAre(0, DoubleNear(33.33, 0.01), DoubleNear(66.67, 0.01), 100));
    EXPECT_THAT(line_chart::axisLabelPositions(0), ElementsAre(0, 100));
    EXPECT_THAT(line_chart::horizontalGridPositions(2),
                ElementsAre(DoubleNear(33.33, 0.01), DoubleNear(66.67, 0.01)));
    EXPECT_THAT(line_chart::horizontalGridPositions(0), testing::IsEmpty());

    EXPECT_THAT(line_chart::intervalPositions(0, 30, 10), ElementsAre(10, 20)) << "both ends excluded";
    // Positions are multiples of the interval, not steps from the start: 3 to 31 gives 10, 20, 30
    // rather than 13, 23.
    EXPECT_THAT(line_chart::intervalPositions(3, 31, 10), ElementsAre(10, 20, 30));
    EXPECT_THAT(line_chart::intervalPositions(0, 30, 0), testing::IsEmpty());
    // This range would hold about 1e12 positions; the cap of 256 keeps a tiny interval from
    // filling memory.
    EXPECT_EQ(line_chart::intervalPositions(0, 1e9, 1e-3).size(), 256u) << "bounded";
}

TEST(LineChartGeometry, ACurveNeedsASmoothness)
{
    const std::vector<QPointF> points{{0, 0}, {10, 5}, {20, 0}};
    const auto types = [](const QPainterPath &path) {
        std::set<QPainterPath::ElementType> kinds;
        // Element 0 is the move to the first point, so the kinds are collected from element 1 on.
        for (int i = 1; i < path.elementCount(); ++i)
            kinds.insert(path.elementAt(i).type);
        return kinds;
    };
    EXPECT_THAT(types(line_chart::linePath(points, std::nullopt)), ElementsAre(QPainterPath::LineToElement));
    // Qt stores a curve as a curve element followed by data elements, hence a check that the kind
    // is present rather than the only one.
    EXPECT_TRUE(types(line_chart::linePath(points, 0.05)).count(QPainterPath::CurveToElement));
    EXPECT_EQ(line_chart::linePath(points, 0.05).currentPosition(), QPointF(20, 0));
}

TEST(LineChartGeometry, TheDefaultTextHasTwoDecimals)
{
    EXPECT_EQ(AppChartLineStyle::defaultStringify(3), "3.00");
    EXPECT_EQ(AppChartLineStyle::defaultStringify(0.5), "0.50");
}

TEST_F(LineChartTest, AHalfScaleSampleIsDrawnAtHalfHeightAndLabelledInItsUnits)
{
    // One inner line puts labels at 0, 50 and 100, and 1500 of 3000 is 50, so the samples must lie
    // on the plot's centre line.
    auto *c = chart({{0, 100, 1500}, {20, 100, 1500}}, {powerLine()}, 1);
    const QRectF plot = c->plotRect();
    for (const QPointF &point : c->seriesPoints(0))
        EXPECT_DOUBLE_EQ(point.y(), plot.center().y());
    EXPECT_THAT(c->sideTitles(false), ElementsAre(Pair(0, "0 W"), Pair(50, "1500 W"), Pair(100, "3000 W")));
    EXPECT_THAT(c->sideTitles(true), testing::IsEmpty()) << "no series labels the left side";

    // The bluest pixel of the middle column is on the line.
    const QImage image = c->grab().toImage();
    const int x = static_cast<int>(plot.center().x());
    int bluest = 0;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y).blue() > image.pixelColor(x, bluest).blue())
            bluest = y;
    EXPECT_NEAR(bluest, plot.center().y(), 1);
}

TEST_F(LineChartTest, OneSeriesMayLabelBothSides)
{
    auto both = hashrateLine();
    both.showRightTitles = true;
    auto *c = chart({{0, 100, 0}, {20, 150, 0}}, {both}, 2);
    EXPECT_THAT(c->sideTitles(true),
                ElementsAre(Pair(0, "0.00"), testing::_, testing::_, Pair(100, "200.00")));
    EXPECT_EQ(c->sideTitles(true), c->sideTitles(false));
    // Each side takes 6 × 5 = 30 pixels, which leaves 540 of the 600.
    EXPECT_EQ(c->plotRect().width(), 600 - 2 * 6 * 5) << "each labelled side reserves 6 u2";
}

TEST_F(LineChartTest, HoveringNearASampleShowsTheXTextAndEverySeriesValue)
{
    auto *c = chart({{0, 100, 1000}, {10, 150, 1500}, {20, 120, 3000}}, {hashrateLine(), powerLine()});
    const QPointF middle = c->seriesPoints(0)[1];

    QTest::mouseMove(c, QPoint(static_cast<int>(middle.x()) + 9, 5));
    EXPECT_EQ(c->touchedIndex(), 1) << "within 10 along x, whatever the height";
    EXPECT_THAT(c->tooltipLines(), ElementsAre("t=10", "Hashrate: 150.00", "Power: 1500.00 W"));

    QTest::mouseMove(c, QPoint(static_cast<int>(middle.x()) + 40, 60));
    EXPECT_EQ(c->touchedIndex(), std::nullopt);
    EXPECT_THAT(c->tooltipLines(), testing::IsEmpty());
}

TEST_F(LineChartTest, TheTooltipStandsAboveTheSpotAndMayLeaveTheChart)
{
    auto *c = chart({{0, 200, 0}, {10, 200, 0}, {20, 200, 0}}, {hashrateLine()});
    QTest::mouseMove(c, c->seriesPoints(0)[1].toPoint());
    ASSERT_TRUE(c->tooltip() && c->tooltip()->isVisible());
    const QRect box = c->tooltip()->geometry();
    // The tooltip's geometry is compared in window coordinates, so the spot is mapped there too.
    // The tooltip belongs to the window because a child of the chart would be clipped at the
    // chart's edge.
    const QPointF spot = c->mapTo(&window, c->seriesPoints(0)[1]);
    EXPECT_LT(box.bottom(), c->geometry().top()) << "a spot at the top puts the tooltip above the chart";
    EXPECT_NEAR(box.bottom(), spot.y() - AppLineChartBase::tooltipMargin, 1);
    EXPECT_NEAR(box.center().x(), spot.x(), 1);
    EXPECT_LE(box.width(), AppLineChartBase::tooltipMaxWidth + 1);
}

TEST_F(LineChartTest, ASeriesWithoutAUsableScaleLiesFlatWithoutDisturbingTheOthers)
{
    // Two kinds of unusable scale, a maximum of 0 and one of NaN, beside a usable one; the middle
    // sample's power is NaN as well.
    auto zero = powerLine(0);
    auto undefined = line([](const Sample &s) { return s.power; }, std::nan(""), Qt::green, "Fans");
    auto *c = chart({{0, 100, 5}, {10, 200, std::nan("")}, {20, 50, 7}}, {hashrateLine(), zero, undefined});
    const QRectF plot = c->plotRect();
    for (size_t s : {1u, 2u})
        for (const QPointF &point : c->seriesPoints(s))
            EXPECT_DOUBLE_EQ(point.y(), plot.bottom());
    EXPECT_DOUBLE_EQ(c->seriesPoints(0)[1].y(), plot.top()) << "200 of 200";
    // The power series still labels its side, but with a maximum of 0 each position stands for the
    // value 0.
    EXPECT_THAT(c->sideTitles(false), testing::Each(Pair(testing::_, "0 W")));

    c->touchAt(c->seriesPoints(0)[1]);
    // The touched sample's power is NaN, and both series that read it print 0.00.
    EXPECT_THAT(c->tooltipLines(), ElementsAre("t=10", "Hashrate: 200.00", "Power: 0.00 W", "Fans: 0.00"));
    EXPECT_FALSE(c->grab().isNull());
}

TEST_F(LineChartTest, NewDataMovesTheLinesThereIn150Milliseconds)
{
    auto *c = chart({{0, 0, 0}, {20, 0, 0}}, {hashrateLine()});
    const QRectF plot = c->plotRect();
    c->setData({{0, 200, 0}, {20, 200, 0}});
    EXPECT_DOUBLE_EQ(c->seriesPoints(0)[0].y(), plot.bottom());
    // 80 of 150 ms is just over half the way, hence a tolerance of a tenth of the plot's height.
    // The next 80 ms reach 160, past the end, so the final position is exact.
    clock->advance(80ms);
    EXPECT_NEAR(c->seriesPoints(0)[0].y(), plot.center().y(), plot.height() * 0.1);
    clock->advance(80ms);
    EXPECT_DOUBLE_EQ(c->seriesPoints(0)[0].y(), plot.top());

    // Going from two samples to three leaves no one-to-one pairing of old and new points, so the
    // line stands at 100 of 200, half height, without the clock moving.
    c->setData({{0, 100, 0}, {10, 100, 0}, {20, 100, 0}});
    EXPECT_DOUBLE_EQ(c->seriesPoints(0)[2].y(), plot.center().y()) << "another number of samples jumps";
}
