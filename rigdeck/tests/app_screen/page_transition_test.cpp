/*
 * Checks the animation between two pages and the picture taken of a page that leaves. The
 * transition tests drive a fake clock, so each state is read at an exact time without waiting: a
 * pushed page fades in over the page under it, a popped one fades out and is deleted, and an early
 * finish gives the same end state. The picture tests compare pixels with what the widget itself
 * shows, in new memory and in memory used before.
 */
#include "fake_clock.h"
#include "navigation/page_transition.h"
#include "support/picture_memory.h"
#include "test_event_loop.h"

#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gmock/gmock.h>

using namespace std::chrono_literals;

namespace {

// Two pages of a navigator: `under` shown, `moving` coming in over it or going out of it.
class PageTransitionTest : public testing::Test {
protected:
    PageTransitionTest()
    {
        window.resize(400, 300);
        under->setGeometry(window.rect());
        moving->setGeometry(window.rect());
        window.show();
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Declared before the pages, because they are created with its address as their parent.
    QWidget window;
    QWidget *under = new QWidget(&window);
    // A `QPointer`, because a popped page is deleted by its transition and the test has to see
    // that.
    QPointer<QWidget> moving = new QWidget(&window);
};

} // namespace

TEST_F(PageTransitionTest, APushedPageScalesUpAsItFadesInOverThePageUnderIt)
{
    moving->raise();
    under->hide(); // as the stack leaves it
    auto *transition = new PageTransition(moving, under, false, clock);
    const PageTransitionEffect *effect = transition->effect();
    EXPECT_TRUE(under->isVisible()) << "the page under shows through";
    EXPECT_DOUBLE_EQ(effect->opacity(), 0);
    const double startScale = effect->scale();
    EXPECT_GT(startScale, 0.5);
    EXPECT_LT(startScale, 1);
    clock->advance(150ms);
    EXPECT_GT(effect->opacity(), 0.5);
    EXPECT_GT(effect->scale(), startScale);
    // Together 310 ms, past the end of the transition, where both the effect and the timers must
    // be gone.
    clock->advance(160ms);
    EXPECT_EQ(moving->graphicsEffect(), nullptr) << "drawn plainly once in";
    EXPECT_FALSE(under->isVisible());
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(PageTransitionTest, APoppedPageShrinksAndIsGoneAfterHalfItsExitThenDeleted)
{
    auto *transition = new PageTransition(moving, under, true, clock);
    const QPointer<PageTransitionEffect> effect = transition->effect();
    EXPECT_DOUBLE_EQ(effect->opacity(), 1);
    EXPECT_NEAR(effect->scale(), 1, 1e-9);
    EXPECT_TRUE(moving->isVisible());
    clock->advance(100ms);
    EXPECT_GT(effect->opacity(), 0);
    EXPECT_LT(effect->scale(), 1);
    // After 160 ms the page is already invisible, but it is deleted only later, by 310 ms.
    clock->advance(60ms);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0) << "gone at half of its exit";
    clock->advance(150ms);
    EXPECT_TRUE(moving.isNull());
    EXPECT_TRUE(under->isVisible());
}

TEST_F(PageTransitionTest, FinishingEarlyLeavesThePagesAsAtTheEnd)
{
    auto *transition = new PageTransition(moving, under, false, clock);
    clock->advance(50ms);
    transition->finish();
    EXPECT_EQ(moving->graphicsEffect(), nullptr);
    EXPECT_FALSE(under->isVisible());
    clock->advance(300ms); // the frames still due change nothing
    EXPECT_EQ(moving->graphicsEffect(), nullptr);
}

namespace {

// A page whose every corner shows where it was cut from: a picture off by a pixel differs.
class MarkedPage : public QWidget {
public:
    using QWidget::QWidget;
    // Tells a test that the page has really been painted before its picture is taken.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The marks in two opposite corners make a shifted or cropped picture differ.
        painter.fillRect(rect(), Qt::darkBlue);
        painter.fillRect(0, 0, width() / 2, height() / 3, Qt::red);
        painter.fillRect(width() - 7, height() - 5, 7, 5, Qt::green);
        ++paints;
    }
};

} // namespace

TEST(LeavingPicture, APageGoesOutAsTheWindowShowsItInFreshOrReusedMemory)
{
    QWidget window;
    window.resize(320, 240);
    auto *page = new MarkedPage(&window);
    // The page does not start at the window's origin, so a picture cut from the wrong place would
    // not match.
    page->setGeometry(17, 29, 211, 143);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->paints > 0; }));
    // Both sides are converted to one format, so the comparison is about pixels and not about how
    // they are stored.
    const QImage shown = page->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    QImage first = leavingPictureOf(*page);
    EXPECT_EQ(first.convertToFormat(QImage::Format_ARGB32), shown);
    const uchar *memory = first.constBits();
    // Leaves yellow in the memory, which would show in the next picture wherever it is not painted
    // over.
    first.fill(Qt::yellow); // what the memory shows before it is reused
    picture_memory::giveBack(first);
    const QImage again = leavingPictureOf(*page);
    // An equal address proves the reuse; the next check proves that nothing of the old content is
    // left.
    EXPECT_EQ(again.constBits(), memory) << "the memory given back serves the next picture";
    EXPECT_EQ(again.convertToFormat(QImage::Format_ARGB32), shown);
}
