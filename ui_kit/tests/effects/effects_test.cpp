#include "effects/collapse_effect.h"
#include "effects/ui_box_decoration.h"
#include "effects/ui_shadow_painter.h"
#include "support/location_wrapper.h"
#include "theme/ui_shadow.h"

#include "test_event_loop.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(UiShadowPainter, ExtentCoversThreeSigmasBeyondOffsetAndSpread)
{
    const UiShadow shadow;
    // panel: blur 20 (sigma 12.05) down 8, blur 32 (sigma 18.98) down 4.
    EXPECT_EQ(UiShadowPainter::extent(shadow.panel), QMarginsF(57, 53, 57, 61));
    EXPECT_EQ(UiShadowPainter::extent(shadow.menu), QMarginsF(23, 23, 23, 23));
    EXPECT_EQ(UiShadowPainter::extent({{Qt::black, QPointF(3, -2), 0, 4}}), QMarginsF(1, 6, 7, 2));
    EXPECT_NEAR(UiShadowPainter::sigma(12), 7.428, 0.001);
}

// Paints `shadows` behind a 100 × 60 box at (80, 80) of a transparent canvas.
QImage paintShadows(const std::vector<UiBoxShadow> &shadows, double dpr = 1)
{
    QImage canvas(QSize(260, 220) * dpr, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    UiShadowPainter::paint(painter, QRectF(80, 80, 100, 60), UiBorderRadius::circular(6), shadows);
    return canvas;
}

int alphaAt(const QImage &image, double x, double y)
{
    const double dpr = image.devicePixelRatio();
    return image.pixelColor(int(x * dpr), int(y * dpr)).alpha();
}

TEST(UiShadowPainter, BlursTheBoxShapeOutwardsAndFollowsTheOffset)
{
    const UiShadow shadow;
    const QImage menu = paintShadows(shadow.menu);
    const int inside = alphaAt(menu, 130, 110);
    EXPECT_NEAR(inside, 26, 2); // black at 0.1 under the middle of the box
    EXPECT_GT(alphaAt(menu, 76, 110), 0);
    EXPECT_LT(alphaAt(menu, 76, 110), inside);
    EXPECT_EQ(alphaAt(menu, 50, 110), 0); // beyond the extent
    // Without an offset the shadow is the same on every side.
    EXPECT_EQ(alphaAt(menu, 75, 110), alphaAt(menu, 184, 110));
    EXPECT_EQ(alphaAt(menu, 130, 75), alphaAt(menu, 130, 144));

    // The panel shadows lie lower: more below the box than above it.
    const QImage panel = paintShadows(shadow.panel);
    EXPECT_GT(alphaAt(panel, 130, 150), alphaAt(panel, 130, 70));

    // A spread without blur is a hard edge, the given distance out; the colour is kept.
    const QImage hard = paintShadows({{QColor(255, 0, 0, 128), QPointF(0, 0), 0, 4}});
    EXPECT_EQ(hard.pixelColor(130, 77), QColor(255, 0, 0, 128));
    EXPECT_EQ(alphaAt(hard, 130, 75), 0);

    // A wider box has the same corners, and its straight edge is even all along.
    QImage wide(menu.size(), QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::transparent);
    {
        QPainter painter(&wide);
        UiShadowPainter::paint(painter, QRectF(80, 80, 160, 60), UiBorderRadius::circular(6), shadow.menu);
    }
    EXPECT_EQ(wide.copy(0, 0, 125, 220), menu.copy(0, 0, 125, 220));
    EXPECT_EQ(alphaAt(wide, 110, 75), alphaAt(wide, 210, 75));
    EXPECT_EQ(alphaAt(wide, 110, 75), alphaAt(menu, 130, 75));

    // At twice the pixel density the shadow covers the same logical area, and repeated
    // paints (from the cache) give the same pixels.
    const QImage sharp = paintShadows(shadow.menu, 2);
    EXPECT_NEAR(alphaAt(sharp, 76, 110), alphaAt(menu, 76, 110), 3);
    EXPECT_EQ(alphaAt(sharp, 50, 110), 0);
    EXPECT_EQ(paintShadows(shadow.menu), menu);
}

class Block : public QWidget {
public:
    explicit Block(QSize size) : _size(size) { }
    QSize sizeHint() const override { return _size; }
    void setHint(QSize size)
    {
        _size = size;
        updateGeometry();
    }

private:
    QSize _size;
};

TEST(UiBoxDecoration, DrawsItsImageFromTheTopLeftAtItsOpacityInsideTheRoundedBox)
{
    QImage white(40, 30, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    const UiBoxDecoration box{.color = Qt::black,
                              .borderRadius = UiBorderRadius::circular(10),
                              .image = white,
                              .imageOpacity = 0.5};
    QImage canvas(100, 80, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        box.paint(painter, QRectF(10, 10, 80, 60));
    }
    EXPECT_NEAR(canvas.pixelColor(30, 25).red(), 128, 2); // half white over black
    EXPECT_EQ(canvas.pixelColor(60, 25).red(), 0);        // right of the image: the fill
    EXPECT_EQ(canvas.pixelColor(30, 50).red(), 0);        // below it
    EXPECT_EQ(canvas.pixelColor(11, 11).alpha(), 0);      // the rounded corner clips it
}

TEST(CollapseEffect, LimitsTheBoxToTheValueTimesTheLimitAndClipsTheChild)
{
    QWidget window;
    window.resize(300, 400);
    auto *layout = new QVBoxLayout(&window);
    auto *block = new Block(QSize(120, 80));
    auto *effect = new CollapseEffect(block, {.constraintsLimit = 100});
    layout->addWidget(effect);
    layout->addStretch();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(effect->value(), 0);
    EXPECT_EQ(effect->sizeHint().height(), 0);
    effect->setTarget(1);
    EXPECT_EQ(effect->sizeHint().height(), 80); // all of a child smaller than the limit
    block->setHint(QSize(120, 150));
    QCoreApplication::processEvents();
    EXPECT_EQ(effect->sizeHint().height(), 100); // at most the limit
    EXPECT_TRUE(testing_support::waitUntil([&] { return effect->height() == 100; }));
    EXPECT_EQ(block->height(), 150); // the child keeps its natural size, clipped by the box

    // Without a limit of its own the window's height bounds it; sideways the width.
    auto *wide = new CollapseEffect(new Block(QSize(500, 20)), {.horizontal = true});
    layout->addWidget(wide);
    wide->setTarget(1);
    EXPECT_EQ(wide->sizeHint(), QSize(300, 20));
}

TEST(CollapseEffect, AnimatesAlongItsCurveTowardsTheTarget)
{
    const CollapseOptions defaults;
    EXPECT_EQ(defaults.duration, 300ms);
    EXPECT_FALSE(defaults.horizontal);
    EXPECT_FALSE(defaults.constraintsLimit);
    // The exponential ease-in barely moves in its first half.
    EXPECT_LT(defaults.curve.valueForProgress(0.5), 0.1);
    EXPECT_NEAR(defaults.curve.valueForProgress(1), 1, 1e-9);

    CollapseEffect effect(new Block(QSize(10, 10)), {.duration = 40ms, .constraintsLimit = 10});
    std::vector<double> values;
    QObject::connect(&effect, &CollapseEffect::valueChanged, [&](double value) { values.push_back(value); });
    effect.animateTo(1);
    EXPECT_TRUE(effect.isAnimating());
    EXPECT_TRUE(testing_support::waitUntil([&] { return !effect.isAnimating(); }));
    EXPECT_DOUBLE_EQ(effect.value(), 1);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    effect.animateTo(0);
    EXPECT_TRUE(testing_support::waitUntil([&] { return effect.value() == 0; }));
}

TEST(LocationWrapper, ReportsTheChildSizeAfterLayoutsThatChangeIt)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *block = new Block(QSize(50, 30));
    std::vector<QSize> reports;
    bool fail = false;
    auto *wrapper = new LocationWrapper(block, [&](QSize size) {
        reports.push_back(size);
        if (fail)
            throw std::runtime_error("listener failed");
    });
    layout->addWidget(wrapper, 0, Qt::AlignLeft | Qt::AlignTop);
    window.resize(200, 200);
    window.show();
    EXPECT_TRUE(reports.empty()); // not during the layout itself
    EXPECT_TRUE(testing_support::waitUntil([&] { return !reports.empty(); }));
    testing_support::spin(20ms);
    window.resize(250, 220); // the child keeps its size: no new report
    testing_support::spin(20ms);
    ASSERT_EQ(reports, std::vector<QSize>{QSize(50, 30)});

    fail = true;
    block->setHint(QSize(70, 30));
    EXPECT_TRUE(testing_support::waitUntil([&] { return reports.size() == 2; }));
    fail = false;
    block->setHint(QSize(70, 40));
    EXPECT_TRUE(testing_support::waitUntil([&] { return reports.size() == 3; }));
    EXPECT_EQ(reports.back(), QSize(70, 40));
}

} // namespace
