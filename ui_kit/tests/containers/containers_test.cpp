/*
 * Shows controls in a real window and checks how a folding container and a view of sliding tabs
 * measure, move, take the keyboard and follow the theme. A fixture gives each test its own window,
 * with a light theme of scale 1 and a vertical layout, and the tests put their widgets in through
 * one helper that waits until the window is exposed. State that flips at once is read directly,
 * while whatever an animation moves is polled until it reaches its end value or a time limit.
 */
#include "effects/collapse_effect.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/control_container/ui_control_container_content.h"
#include "ui_components/control_container/ui_control_container_wrapper.h"
#include "ui_components/sizeable_tab_view/ui_sizeable_tab_view.h"
#include "ui_components/switcher/ui_switcher.h"

#include "test_event_loop.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

// The window is a value and owns the provider, the layout and the widgets added to it as Qt
// children, so the raw pointers need no delete and end with the fixture.
class ContainerTest : public testing::Test {
protected:
    ContainerTest()
    {
        provider = new UiThemeProvider(&window, UiTheme::light(1));
        layout = new QVBoxLayout(&window);
        window.resize(400, 500);
    }

    // Hands back the pointer with its own type, so a test can build, show and keep a widget in one
    // expression. The exposure check is an EXPECT because a gtest ASSERT needs a function
    // returning void.
    template <typename W>
    W *add(W *widget)
    {
        layout->addWidget(widget);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents(); // a widget added to a shown layout shows later
        return widget;
    }

    QWidget window;
    UiThemeProvider *provider;
    QVBoxLayout *layout;
};

TEST_F(ContainerTest, CollapsableContainerStartsCollapsedAndTurnsItsChevronWhenOpened)
{
    auto *body = new QLabel("Autotune settings");
    body->setFixedHeight(80);
    auto *container = add(new UiControlContainer({
        .icon = lineIcon(0xE8D5),
        .title = "Autotune",
        .subtitle = "Tune the chips",
        .trailing = new UiSwitcher(true),
        .body = body,
    }));
    ASSERT_TRUE(container->isCollapsable());
    EXPECT_TRUE(container->isBodyCollapsed());
    EXPECT_EQ(container->chevronTurns(), 0);
    EXPECT_EQ(container->body()->sizeHint().height(), 0);

    QTest::mouseClick(container->collapseButton(), Qt::LeftButton);
    // The flag flips with the click itself; the chevron and the body's height follow over time,
    // hence the waits after it. Comparing with -0.5 exactly works because a double holds that
    // number without rounding.
    EXPECT_FALSE(container->isBodyCollapsed());
    ASSERT_TRUE(waitUntil([&] { return container->chevronTurns() == -0.5; }, std::chrono::seconds(2)));
    EXPECT_TRUE(waitUntil([&] { return container->body()->value() == 1; }));
    // The rule, the body and its padding of 1.5·u2 above and below.
    EXPECT_EQ(container->body()->sizeHint().height(), 1 + 80 + 2 * 8);

    container->toggleBodyCollapse();
    EXPECT_TRUE(waitUntil([&] { return container->body()->value() == 0; }, std::chrono::seconds(2)));
    EXPECT_EQ(container->body()->sizeHint().height(), 0);
}

// Tab walks past a folded body: no key may reach a field that does not show.
TEST_F(ContainerTest, AFoldedBodyIsOutOfTheTabOrder)
{
    auto *before = add(new QLineEdit);
    auto *hidden = new QLineEdit;
    auto *container =
        add(new UiControlContainer({.icon = lineIcon(0xE8D5), .title = "Kelvo", .body = hidden}));
    auto *after = add(new QLineEdit);
    // Puts the keyboard in the first field, sends Tab and returns where it lands, stepping once
    // more if that is the chevron's button. Each call starts afresh, so it can be repeated after
    // every fold.
    const auto tabFromBefore = [&] {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget *reached = QApplication::focusWidget();
        // The chevron's button stands between the field before and the body.
        if (reached == container->collapseButton())
            QTest::keyClick(reached, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    window.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // checks below mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(tabFromBefore(), after);

    container->toggleBodyCollapse();
    ASSERT_TRUE(waitUntil([&] { return container->body()->value() == 1; }, std::chrono::seconds(2)));
    EXPECT_EQ(tabFromBefore(), hidden);

    container->toggleBodyCollapse();
    ASSERT_TRUE(waitUntil([&] { return container->body()->value() == 0; }, std::chrono::seconds(2)));
    EXPECT_EQ(tabFromBefore(), after);
}

TEST_F(ContainerTest, ColourSetTintsTheFrameAndTheIconSquare)
{
    // Taken before the theme changes at the end of the test, so the colours compared are those of
    // the light theme.
    const UiThemePtr theme = UiTheme::of(&window);
    const UiColorSet set = theme->colorScheme().warning();
    auto *container = add(new UiControlContainer(
        {.icon = lineIcon(0xE9C6), .title = "Warning", .trailing = new QLabel("x"), .colorSet = set}));
    // Without a body there is nothing to fold, and the button is null rather than hidden, so
    // callers must check for it.
    EXPECT_FALSE(container->isCollapsable());
    EXPECT_EQ(container->collapseButton(), nullptr);
    EXPECT_EQ(container->frame()->borderColor(), set.tint30);
    EXPECT_EQ(container->header()->iconBoxColor(), set.tint10);
    EXPECT_EQ(container->header()->backgroundColor(), set.tint04);

    auto *plain = add(
        new UiControlContainer({.icon = lineIcon(0xE9C8), .title = "Plain", .trailing = new QLabel("y")}));
    EXPECT_EQ(plain->frame()->borderColor(), theme->colorScheme().lines().line1);
    EXPECT_EQ(plain->header()->iconBoxColor(), theme->colorScheme().lines().line5);
    const int height = plain->sizeHint().height();
    provider->controller()->setTheme(UiTheme::dark(0.75));
    // Read straight after the theme is set, with no wait: the size hint has to follow the scale,
    // here from 1 to 0.75, within that call.
    EXPECT_LT(plain->sizeHint().height(), height);
}

// A fixed size leaves the layout no room to stretch the tab, so the sizes and offsets expected
// below follow from these numbers alone.
QWidget *tab(int width, int height)
{
    auto *widget = new QWidget;
    widget->setFixedSize(width, height);
    return widget;
}

TEST_F(ContainerTest, TabViewTakesTheCurrentTabsSizeAndSlidesToIt)
{
    StreamSubject<int> index(1);
    QList<QWidget *> tabs{tab(300, 100), tab(500, 120), tab(400, 90)};
    auto *view = add(new UiSizeableTabView(tabs, index.stream(), 1, std::chrono::milliseconds(150),
                                           std::chrono::milliseconds(150)));
    // The first tab shown is the initial one, in place from the start.
    EXPECT_EQ(view->sizeHint(), QSize(500, 120));
    // The offset is the summed width of the tabs before the current one: 300 for index 1, then 300
    // + 500 = 800 for index 2.
    EXPECT_EQ(view->scrollOffset(), 300);

    index.add(2);
    EXPECT_TRUE(waitUntil([&] { return view->sizeHint() == QSize(400, 90); }, std::chrono::seconds(2)));
    EXPECT_TRUE(waitUntil([&] { return view->scrollOffset() == 800; }, std::chrono::seconds(2)));
    EXPECT_EQ(tabs[2]->mapTo(view, QPoint(0, 0)), QPoint(0, 0));

    // A tab before the current one grows: the strip jumps so the current one stays in view.
    tabs[0]->setFixedSize(350, 100);
    // With the first tab at 350 the sum becomes 350 + 500 = 850, though the index has not changed.
    EXPECT_TRUE(waitUntil([&] { return view->scrollOffset() == 850; }, std::chrono::seconds(2)));
    EXPECT_EQ(tabs[2]->mapTo(view, QPoint(0, 0)), QPoint(0, 0));
}

} // namespace
