// The list's view choices: their defaults, and each choice stored in the dialog state.

#include "miners_list_scope.h"

#include <gmock/gmock.h>

using testing_support::farmOf;
using testing_support::MinersListScope;

// Opens a list on a dialog state that holds only a view type, checks that the other choices take
// their defaults, then changes two of them and reads them back from the dialog state.
TEST(MinerListViewSettingsTest, StartFromTheDialogStateOrTheDefaultsAndAreStored)
{
    MinersListScope scope;
    // Comes after the scope, whose constructor installs an empty dialog state, and before the list
    // is opened with it.
    UiDialogConstants::setCurrent(
        std::make_unique<UiDialogConstants>(UiDialogValues{.viewType = MinerListViewTypeEnum::compact}));
    auto list =
        scope.open(MinersListScope::groupOf(farmOf(QStringLiteral("one"), "198.18.70.1", "198.18.70.1")));
    EXPECT_EQ(list->viewType().value(), MinerListViewTypeEnum::compact);
    EXPECT_EQ(list->viewMode().value(), MinerListViewModeEnum::metric);
    EXPECT_EQ(list->overviewMode().value(), MinerListOverviewModeEnum::hashrate);
    EXPECT_EQ(list->overviewSize().value(), MinerListOverviewSizeEnum::medium);

    // A copy taken in metric mode, to show that switching to pools changes the columns.
    const auto metricColumns = list->columns();
    list->setViewMode(MinerListViewModeEnum::pools);
    list->setOverviewSize(MinerListOverviewSizeEnum::large);
    const auto &stored = UiDialogConstants::currentOrDefaults().values();
    EXPECT_EQ(stored.viewMode, MinerListViewModeEnum::pools);
    EXPECT_EQ(stored.overviewSize, MinerListOverviewSizeEnum::large);
    EXPECT_NE(list->columns(), metricColumns);
    list->dispose();
}
