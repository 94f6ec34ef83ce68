#include "support/ui_scroll_bar_style.h"
#include "test_event_loop.h"
#include "theme/ui_theme_provider.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A themed window with a scroll area whose content is four times its height, under the
// application-wide style as the program installs it.
class ScrollBarStyleTest : public testing::Test {
protected:
    ScrollBarStyleTest()
    {
        QApplication::setStyle(style = new UiScrollBarStyle);
        provider = new UiThemeProvider(&window, UiTheme::light(1));
        area = new QScrollArea(&window);
        area->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget;
        content->setFixedSize(100, 800);
        area->setWidget(content);
        area->setGeometry(0, 0, 200, 200);
        window.resize(200, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QScrollBar *bar() const { return area->verticalScrollBar(); }

    // The bar's option at a given place on a track of 200 px.
    QStyleOptionSlider option(int maximum, int position) const
    {
        QStyleOptionSlider opt;
        opt.initFrom(bar());
        opt.rect = QRect(0, 0, 14, 200);
        opt.orientation = Qt::Vertical;
        opt.minimum = 0;
        opt.maximum = maximum;
        opt.pageStep = 100;
        opt.sliderPosition = opt.sliderValue = position;
        return opt;
    }

    UiScrollBarStyle *style;
    QWidget window;
    UiThemeProvider *provider;
    QScrollArea *area;
};

TEST_F(ScrollBarStyleTest, BarTakesTheRoomOfItsHoveredThumbAndFollowsTheScale)
{
    // 3·u1 of thumb and 2·u1 of margin on either side.
    EXPECT_EQ(bar()->width(), 14);
    EXPECT_EQ(area->viewport()->width(), 200 - 14);
    provider->controller()->setTheme(UiTheme::dark(0.5));
    EXPECT_TRUE(testing_support::waitUntil([&] { return bar()->width() == 7; })) << bar()->width();

    // Outside a themed tree the platform's look stays.
    QWidget plain;
    EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &plain),
              style->baseStyle()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &plain));
}

TEST_F(ScrollBarStyleTest, ThumbShowsTheShareInViewAndTheBarHasNoArrows)
{
    struct Case {
        int maximum, position;
        QRect thumb;
    } const cases[] = {
        {300, 0, QRect(0, 0, 14, 50)},         // a quarter in view, at the top
        {300, 300, QRect(0, 150, 14, 50)},     // at the end
        {100000, 50000, QRect(0, 91, 14, 18)}, // never shorter than 9·u1
        {0, 0, QRect(0, 0, 14, 200)},          // nothing to scroll
    };
    for (const Case &c : cases) {
        const QStyleOptionSlider opt = option(c.maximum, c.position);
        EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar()),
                  c.thumb)
            << c.maximum << " " << c.position;
        EXPECT_TRUE(
            style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, bar()).isEmpty());
        // A press on the track beside the thumb pages.
        if (c.thumb.bottom() < 199) {
            EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, QPoint(7, 199), bar()),
                      QStyle::SC_ScrollBarAddPage);
        }
    }
}

TEST_F(ScrollBarStyleTest, ThumbWidensUnderThePointerAndDarkensWhileDragged)
{
    const UiColorScheme scheme = UiTheme::light(1)->colorScheme();
    struct Case {
        const char *name;
        QStyle::State state;
        QStyle::SubControls active;
        int left, width; // of the thumb across the bar, 2·u1 from its right edge
        QColor color;
    } const cases[] = {
        {"idle", QStyle::State_Enabled, QStyle::SC_None, 6, 4, scheme.lines().line1},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, QStyle::SC_None, 4, 6,
         scheme.lines().line1},
        {"dragged", QStyle::State_Enabled | QStyle::State_Sunken, QStyle::SC_ScrollBarSlider, 4, 6,
         scheme.lines().line2},
    };
    for (const Case &c : cases) {
        QStyleOptionSlider opt = option(300, 0);
        opt.state = c.state;
        opt.activeSubControls = c.active;
        QImage picture(opt.rect.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        style->drawComplexControl(QStyle::CC_ScrollBar, &opt, &painter, bar());
        painter.end();
        for (int x = 0; x < picture.width(); ++x) {
            const bool inThumb = x >= c.left && x < c.left + c.width;
            EXPECT_EQ(picture.pixelColor(x, 25), inThumb ? c.color : QColor(Qt::transparent))
                << c.name << " at " << x;
        }
        EXPECT_EQ(qAlpha(picture.pixel(8, 80)), 0) << c.name << ": no groove below the thumb";
    }
}

} // namespace
