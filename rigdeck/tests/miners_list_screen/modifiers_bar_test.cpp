// The modifiers bar over a real screen offscreen: as tall as its lines of chips, one line or
// wrapped over several, with its margins and nothing more.

#include "../miners_list/miners_list_scope.h"
#include "screens/miners_list_screen/controllers/modifiers_controller.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/miners_list_screen/miners_list_screen_args.h"
#include "screens/miners_list_screen/widgets/miner_list_view_header.h"
#include "screens/miners_list_screen/widgets/miner_list.h"
#include "services/miners_service/miners_service.h"
#include "theme/ui_theme_provider.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::farmOf;
using testing_support::MinersListScope;
using testing_support::waitUntil;

namespace {

// The bottom of the lowest chip or button shown in the bar, in its coordinates.
int chipsBottom(const QWidget &bar)
{
    int bottom = 0;
    for (const QWidget *part : bar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        for (const QWidget *item : part->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (item->isVisible())
                bottom = std::max(bottom, item->mapTo(&bar, QPoint(0, item->height())).y());
    return bottom;
}

} // namespace

TEST(ModifiersBar, IsAsTallAsItsLinesOfChips)
{
    MinersListScope scope;
    const auto theme = UiTheme::dark(1);
    QWidget window;
    new UiThemeProvider(&window, theme);
    window.resize(1280, 600);
    auto *screen = new MinersListScreen(
        QVariant::fromValue(MinersListScreenArgs{
            MinersListScope::groupOf(farmOf(QStringLiteral("bar"), "198.18.21.1", "198.18.21.6"))}),
        &window);
    screen->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    MinerListController &list = *screen->listController();
    ASSERT_TRUE(waitUntil(
        [&] { return !list.minersService().currentTask() && list.filteredOrdered().size() == 6; }, 60s));
    const auto bar = [&] { return screen->viewHeader()->modifiersBar(); };
    const int margin = int(2 * theme->size().u2());
    // The bar, then a one-pixel divider, then the list.
    const auto expectFitted = [&](const char *what) {
        testing_support::spin(100ms);
        EXPECT_EQ(bar()->height(), chipsBottom(*bar()) + margin) << what;
        EXPECT_EQ(screen->viewHeader()->height(), bar()->height() + 1) << what;
    };

    list.modifiersController().addSorting(MinerFieldEnum::hashrate, OrderingDirectionEnum::desc);
    ASSERT_TRUE(waitUntil([&] { return bar() && bar()->isVisible(); }));
    expectFitted("one line");
    const int oneLine = bar()->height();

    // A grouping and a filter that hides nothing: more than a line of a narrow window.
    list.modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    list.modifiersController().addFilter(
        MinerFilterString{MinerFieldEnum::model, {QStringLiteral("no such model")}, false});
    ASSERT_TRUE(waitUntil([&] { return bar() && bar()->findChild<QWidget *>(QStringLiteral("modifiers.filter")); }));
    expectFitted("one line of more chips");
    EXPECT_EQ(bar()->height(), oneLine);
    window.resize(520, 600);
    screen->resize(window.size());
    expectFitted("wrapped");
    EXPECT_GT(bar()->height(), oneLine + margin);
}
