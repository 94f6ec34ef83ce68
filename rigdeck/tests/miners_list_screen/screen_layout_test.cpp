// The layout of the parts around the list, on a real screen offscreen over simulated devices:
// the modifiers bar as tall as its lines of chips, the floating control panel as large as its
// content whenever that changes and whole in the smallest window, and an overview tile's card
// inside the window.

#include "../miners_list/miners_list_scope.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/miners_list_screen/controllers/control_panel_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/miners_list_screen/widgets/miner_list.h"
#include "screens/miners_list_screen/widgets/miner_list_control_panel.h"
#include "screens/miners_list_screen/widgets/miner_list_tooltip_card.h"
#include "screens/miners_list_screen/widgets/miner_list_view_header.h"
#include "services/miners_service/miners_service.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/sizeable_tab_view/ui_sizeable_tab_view.h"
#include "ui_components/tag/ui_tag.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <functional>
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

class ScreenLayoutTest : public testing::Test {
protected:
    // The screen of a group of `devices` simulated devices at 1280 × 600, its scan ended.
    void open(int devices)
    {
        new UiThemeProvider(&window, theme);
        window.resize(1280, 600);
        screen = new MinersListScreen(QVariant::fromValue(MinersListScreenArgs{MinersListScope::groupOf(
                                          farmOf(QStringLiteral("layout"), "198.18.21.1",
                                                 qPrintable(QStringLiteral("198.18.21.%1").arg(devices))))}),
                                      &window);
        screen->resize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitUntil(
            [&] {
                return !list().minersService().currentTask() &&
                       int(list().filteredOrdered().size()) == devices;
            },
            60s));
    }
    MinerListController &list() { return *screen->listController(); }
    void resizeTo(int width, int height)
    {
        window.resize(width, height);
        screen->resize(window.size());
    }
    void selectFirstRows(int count)
    {
        for (int i = 0; i < count; ++i)
            list().row(list().filteredOrdered()[i])->setSelected(true);
    }

    MinersListScope scope;
    UiThemePtr theme = UiTheme::dark(1);
    QWidget window;
    MinersListScreen *screen = nullptr;
};

} // namespace

TEST_F(ScreenLayoutTest, TheModifiersBarIsAsTallAsItsLinesOfChips)
{
    open(6);
    const auto bar = [&] { return screen->viewHeader()->modifiersBar(); };
    const int margin = int(2 * theme->size().u2());
    // The bar, then a one-pixel divider, then the list.
    const auto expectFitted = [&](const char *what) {
        testing_support::spin(100ms);
        EXPECT_EQ(bar()->height(), chipsBottom(*bar()) + margin) << what;
        EXPECT_EQ(screen->viewHeader()->height(), bar()->height() + 1) << what;
    };

    list().modifiersController().addSorting(MinerFieldEnum::hashrate, OrderingDirectionEnum::desc);
    ASSERT_TRUE(waitUntil([&] { return bar() && bar()->isVisible(); }));
    expectFitted("one line");
    const int oneLine = bar()->height();

    // A grouping and a filter that hides nothing: more than a line of a narrow window.
    list().modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    list().modifiersController().addFilter(
        MinerFilterString{MinerFieldEnum::model, {QStringLiteral("no such model")}, false});
    ASSERT_TRUE(
        waitUntil([&] { return bar() && bar()->findChild<QWidget *>(QStringLiteral("modifiers.filter")); }));
    expectFitted("one line of more chips");
    EXPECT_EQ(bar()->height(), oneLine);
    resizeTo(520, 600);
    expectFitted("wrapped");
    EXPECT_GT(bar()->height(), oneLine + margin);
}

TEST_F(ScreenLayoutTest, TheControlPanelTakesTheSizeOfWhatItShows)
{
    open(40);
    MinerListControlPanel &panel = *screen->controlPanel();
    const auto expectFitted = [&](const char *what) {
        // Once the tabs' size animation is over.
        waitUntil([&] { return panel.size() == panel.sizeHint(); });
        EXPECT_EQ(panel.width(), panel.sizeHint().width()) << what;
        EXPECT_EQ(panel.height(), panel.sizeHint().height()) << what;
        EXPECT_EQ(panel.geometry().center().x(), panel.parentWidget()->rect().center().x()) << what;
    };
    expectFitted("at the top");
    QScrollBar *scroll = screen->list()->rows()->verticalScrollBar();
    scroll->setValue(scroll->maximum() / 2);
    expectFitted("scrolled down: go to top enabled");
    selectFirstRows(3);
    expectFitted("the actions of a selection");
}

TEST_F(ScreenLayoutTest, TheControlPanelFitsA800By600Window)
{
    open(40);
    resizeTo(800, 600);
    const QWidget &area = *screen->controlPanel()->parentWidget();
    // Every control of the tab shown lies inside the panel's tabs and the list area once the
    // tabs' size and slide animations are over; the names of those that do not.
    const auto outside = [&]() -> QStringList {
        const UiSizeableTabView &tabs = *screen->controlPanel()->tabs();
        const QRect shownTabs(tabs.mapTo(&area, QPoint(0, 0)), tabs.size());
        const QWidget *tab =
            tabs.findChild<QWidget *>(tabs.currentIndex() == 0 ? "miner_list_actions" : "miner_list_view");
        if (!tab)
            return {QStringLiteral("(no tab)")};
        const auto controls = tab->findChildren<UiButton *>();
        if (controls.size() <= 3)
            return {QStringLiteral("(%1 controls)").arg(controls.size())};
        QStringList names;
        for (const QWidget *control : controls) {
            const QRect place(control->mapTo(&area, QPoint(0, 0)), control->size());
            if (!shownTabs.contains(place) || !area.rect().contains(place))
                names << control->objectName();
        }
        return names;
    };
    const auto expectInside = [&](const char *what) {
        EXPECT_TRUE(waitUntil([&] { return outside().isEmpty(); }))
            << what << ": " << outside().join(QStringLiteral(", ")).toStdString();
    };
    expectInside("the view controls");
    list().controlPanelController().openSearch();
    expectInside("the search");
    list().controlPanelController().closeSearch();
    selectFirstRows(3);
    expectInside("the actions of a selection");
}

TEST_F(ScreenLayoutTest, AnOverviewTilesCardStaysInsideTheWindow)
{
    open(40);
    resizeTo(760, 560);
    list().setViewType(MinerListViewTypeEnum::overview);
    ASSERT_TRUE(waitUntil([&] { return screen->list()->viewType() == MinerListViewTypeEnum::overview; }));
    testing_support::spin(100ms);
    AppRowsListView &view = *screen->list()->rows();
    const QRect shown(window.mapToGlobal(QPoint(0, 0)), window.size());
    // The first tile at the left edge; the last one at the bottom.
    for (const int tile : {0, 39}) {
        QTest::mouseMove(view.viewport(), view.rowRect(tile).center().toPoint());
        MinerListTooltipCard &card = *screen->list()->tooltipCard();
        ASSERT_TRUE(waitUntil([&] { return card.isVisible(); })) << tile;
        EXPECT_TRUE(shown.contains(card.geometry())) << tile;
        // Its values keep the units of the list's cells.
        const Miner &miner = *card.row().lock()->miner();
        ASSERT_TRUE(miner.power && miner.chipTemp) << tile;
        EXPECT_EQ(MinerListTooltipCard::valueText(miner, MinerFieldEnum::power),
                  QString::number(*miner.power) + QStringLiteral(" W"));
        EXPECT_TRUE(MinerListTooltipCard::valueText(miner, MinerFieldEnum::chipTemp)
                        .endsWith(QStringLiteral("° \u0421")));
        QTest::mouseMove(view.viewport(), QPoint(1, 1));
        ASSERT_TRUE(waitUntil([&] { return !card.isVisible(); })) << tile;
    }
}

// Clicked where the pointer is, through the window, so that the click lands on whatever the
// window gives it to (a part that lets clicks through passes them to the chip). The part is the
// one `find` gives once the bar's layout has settled (the same place on two looks in a row): a
// chip shown but not yet laid out would take the click somewhere else.
bool clickThroughTheWindow(const std::function<QWidget *()> &find)
{
    QPointer<QWidget> part;
    QPoint centre(-1, -1);
    const bool settled = waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        part = find();
        if (!part || part->size().isEmpty())
            return false;
        return std::exchange(centre, part->mapTo(part->window(), part->rect().center())) == centre;
    });
    if (!settled || !part)
        return false;
    QTest::mouseClick(part->window()->windowHandle(), Qt::LeftButton, {}, centre);
    return true;
}

TEST_F(ScreenLayoutTest, AChipsIconsReverseOrRemoveItsModifierWithoutOpeningItsMenu)
{
    open(6);
    list().modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    list().modifiersController().addFilter(
        MinerFilterString{MinerFieldEnum::model, {QStringLiteral("no such model")}, false});
    const auto chipIcons = [&](const char *name) {
        QList<QWidget *> icons;
        if (auto *bar = screen->viewHeader()->modifiersBar())
            if (auto *chip = bar->findChild<QWidget *>(QString::fromLatin1(name)))
                for (auto *tag : chip->findChildren<UiTag *>())
                    for (auto *part : tag->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                        if (part->isVisible() && part->testAttribute(Qt::WA_SetCursor))
                            icons.push_back(part);
        std::ranges::sort(icons, {}, [](const QWidget *icon) { return icon->mapToGlobal(QPoint()).x(); });
        return icons;
    };
    ASSERT_TRUE(waitUntil([&] { return chipIcons("modifiers.filter").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return chipIcons("modifiers.grouping").size() == 2; }));
    const auto noPopover = [] {
        for (QWidget *shown : QApplication::topLevelWidgets())
            if (shown->isVisible() && shown->inherits("PopoverMenu"))
                return false;
        return true;
    };

    // The grouping's direction icon reverses it, its close icon removes it.
    ASSERT_TRUE(clickThroughTheWindow([&] { return chipIcons("modifiers.grouping").value(0); }));
    ASSERT_TRUE(waitUntil([&] {
        const auto grouping = list().grouping();
        return !grouping.empty() && grouping.begin()->second == OrderingDirectionEnum::desc;
    }));
    EXPECT_TRUE(noPopover());
    ASSERT_TRUE(waitUntil([&] { return chipIcons("modifiers.grouping").size() == 2; }));
    ASSERT_TRUE(clickThroughTheWindow([&] { return chipIcons("modifiers.grouping").value(1); }));
    ASSERT_TRUE(waitUntil([&] { return list().grouping().empty(); }));
    EXPECT_TRUE(noPopover());

    // The filter chip's close icon removes the filter.
    ASSERT_TRUE(waitUntil([&] { return chipIcons("modifiers.filter").size() == 1; }));
    ASSERT_TRUE(clickThroughTheWindow([&] { return chipIcons("modifiers.filter").value(0); }));
    ASSERT_TRUE(waitUntil([&] { return list().filters().empty(); }));
    EXPECT_TRUE(noPopover());
}

TEST_F(ScreenLayoutTest, EveryChipKeepsItsCloseIconATagGapFromItsText)
{
    open(6);
    list().modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    list().modifiersController().addFilter(
        MinerFilterString{MinerFieldEnum::model, {QStringLiteral("no such model")}, false});
    const auto bar = [&] { return screen->viewHeader()->modifiersBar(); };
    ASSERT_TRUE(
        waitUntil([&] { return bar() && bar()->findChild<QWidget *>(QStringLiteral("modifiers.filter")); }));
    testing_support::spin(100ms);
    for (const char *name : {"modifiers.grouping", "modifiers.filter"}) {
        auto *chip = bar()->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(chip, nullptr) << name;
        auto *tag = chip->inherits("UiTag") ? chip : chip->findChild<UiTag *>();
        ASSERT_NE(tag, nullptr) << name;
        // Prefix, label and the close icon last, left to right.
        std::vector<QWidget *> parts;
        for (QWidget *part : tag->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (part->isVisible())
                parts.push_back(part);
        std::ranges::sort(parts, {}, [](const QWidget *part) { return part->x(); });
        ASSERT_GE(parts.size(), 3u) << name;
        const QWidget &text = *parts[parts.size() - 2];
        EXPECT_NEAR(parts.back()->x() - (text.x() + text.width()), theme->size().u2(), 1) << name;
    }
}
