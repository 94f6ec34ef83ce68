// The list's modifiers, its saved filter presets and the floating control panel, over the
// list of a group of simulated devices.

#include "miners_list_scope.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/miners_list_screen/controllers/control_panel_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/miners_service/miners_service.h"
#include "ui_components/input/ui_input_controller.h"

#include <QSignalSpy>
#include <gmock/gmock.h>

using testing_support::farmOf;
using testing_support::MinersListScope;

namespace {

// Runs the modifiers, preset and control panel controllers that one list controller hands out,
// over a group of four addresses. The tests change state through one controller and read it back
// through another, so they also check the wiring: modifiers reach the list and its miners service,
// presets store and restore them, and selection or search moves the panel. The list must have its
// four rows before a test body starts, because the panel test selects rows by index. The list is
// disposed while the scope it runs on still exists.
class ModifiersControllerTest : public testing::Test {
protected:
    ModifiersControllerTest()
    {
        PresetsService::instance(); // no stored presets
        list = scope.open(
            MinersListScope::groupOf(farmOf(QStringLiteral("four"), "198.18.60.1", "198.18.60.4")));
        // Rows arrive only while frames are stepped and the loop runs, so the fixture waits for
        // all four. It uses EXPECT because a fatal ASSERT cannot be used in a constructor.
        EXPECT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 4; }));
    }
    ~ModifiersControllerTest() override { list->dispose(); }

    ModifiersController &modifiers() const { return list->modifiersController(); }
    ControlPanelController &panel() const { return list->controlPanelController(); }
    // Replaces the whole text at once, so a test that needs intermediate states calls it once for
    // each of them.
    static void type(UiInputController &input, const QString &text) { input.controller()->setText(text); }

    // Declared before the list: members are destroyed in reverse order, so the scope's services
    // and frames outlive the list controller.
    MinersListScope scope;
    std::unique_ptr<MinerListController> list;
};

// Returns the fields in the order the filters are iterated, so a comparison with a vector checks
// the order as well as the content.
std::vector<MinerFieldEnum> filterFields(const MinerListModifiers &modifiers)
{
    std::vector<MinerFieldEnum> fields;
    for (const auto &[field, filter] : modifiers.filters())
        fields.push_back(field);
    return fields;
}

} // namespace

TEST_F(ModifiersControllerTest, OneFilterPerFieldInItsPlaceOneOrderingAndOneGrouping)
{
    modifiers().addFilter(MinerFilterBool{MinerFieldEnum::lockState, true});
    modifiers().addFilter(
        MinerFilterNumeric{MinerFieldEnum::power, MinerFilterComparisonTypeEnum::greater, 1000});
    // A second filter on the same field replaces the first but keeps its position: lockState true,
    // power over 1000 becomes lockState false, power over 1000, and not power first.
    modifiers().addFilter(MinerFilterBool{MinerFieldEnum::lockState, false});
    EXPECT_EQ(filterFields(modifiers().modifiers()),
              (std::vector{MinerFieldEnum::lockState, MinerFieldEnum::power}));
    EXPECT_EQ(
        std::get<MinerFilterBool>(modifiers().modifiers().filters().find(MinerFieldEnum::lockState)->kind())
            .filteringValue,
        false);
    modifiers().removeFilter(MinerFieldEnum::lockState);
    EXPECT_EQ(filterFields(modifiers().modifiers()), std::vector{MinerFieldEnum::power});

    modifiers().addSorting(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    // Ordering holds one entry, so sorting by power drops the sorting by model. The two grouping
    // calls below behave the same way, leaving only platform.
    modifiers().addSorting(MinerFieldEnum::power, OrderingDirectionEnum::desc);
    modifiers().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    modifiers().addGrouping(MinerFieldEnum::platform, OrderingDirectionEnum::desc);
    EXPECT_EQ(modifiers().modifiers().ordering(),
              (MinerListModifiers::Directions{{MinerFieldEnum::power, OrderingDirectionEnum::desc}}));
    EXPECT_EQ(list->grouping(),
              (MinerListModifiers::Directions{{MinerFieldEnum::platform, OrderingDirectionEnum::desc}}));
    // Compares addresses, not values: a copy with equal contents would fail here.
    EXPECT_EQ(&list->minersService().modifiers(), &modifiers().modifiers()); // the service holds them

    modifiers().changeListModifiers({.search = QStringLiteral("198")});
    // Isolating addresses drops the power filter left from above and the search just set, but
    // keeps the one ordering and the one grouping. Addresses 1 to 2 give two isolated entries.
    modifiers().isolate(testing_support::addressesOf("198.18.60.", 1, 2));
    EXPECT_TRUE(modifiers().modifiers().filters().empty());
    EXPECT_FALSE(modifiers().modifiers().search());
    EXPECT_EQ(list->ordering().size(), 1u);
    EXPECT_EQ(list->grouping().size(), 1u);
    EXPECT_EQ(list->isolatedIps().size(), 2u);
}

TEST_F(ModifiersControllerTest, APresetAppliesWhenSelectedAndEditingItsNameKeepsUnsavedFilters)
{
    auto &presets = modifiers().presetController();
    modifiers().addSorting(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    type(presets.nameInput(), QStringLiteral("by model"));
    presets.saveOrUpdate();
    ASSERT_TRUE(modifiers().isSaved());
    EXPECT_FALSE(modifiers().isChanged());
    EXPECT_EQ(PresetsService::instance().presets().filters.size(), 1u); // stored at once

    // The preset is still the selected one, and the extra filter makes the current modifiers
    // differ from what it stores.
    modifiers().addFilter(MinerFilterBool{MinerFieldEnum::lockState, true});
    EXPECT_TRUE(modifiers().isChanged());
    type(presets.nameInput(), QString());
    type(presets.nameInput(), QStringLiteral("by model, unlocked"));
    EXPECT_EQ(modifiers().modifiers().filters().size(), 1u); // not replaced by the stored preset

    // Typing the name of a stored preset does not load it. The unsaved filter survives, and the
    // save below writes it into the preset, which is why loading the preset later brings back one
    // filter.
    type(presets.nameInput(), QStringLiteral("by model"));
    presets.saveOrUpdate(); // the update button: the current modifiers under the preset's name
    EXPECT_FALSE(modifiers().isChanged());

    // Clearing also drops the preset selection, so the list counts as neither saved nor filtered.
    modifiers().clearModifiers();
    EXPECT_FALSE(modifiers().isSaved());
    EXPECT_EQ(modifiers().modifiers(), MinerListModifiers());
    presets.load(QStringLiteral("by model"));
    EXPECT_EQ(modifiers().modifiers().filters().size(), 1u);
    EXPECT_EQ(list->minersService().modifiers(), modifiers().modifiers());
    // An unknown name is ignored and the selection made by the previous load stays.
    presets.load(QStringLiteral("unknown"));
    EXPECT_EQ(presets.selected()->name, QStringLiteral("by model"));
}

TEST_F(ModifiersControllerTest, PresetsAreRenamedInTheirOwnPlaceAndDeletingClearsOnlyTheSelectedOne)
{
    auto &presets = modifiers().presetController();
    // Each save without an argument creates a preset from the typed name and selects it, so b,
    // saved last, ends up selected.
    for (const char *name : {"a", "b"}) {
        type(presets.nameInput(), QString::fromLatin1(name));
        presets.saveOrUpdate();
    }
    ASSERT_EQ(presets.selected()->name, "b");
    type(presets.nameInput(), QStringLiteral("c"));
    type(presets.descriptionInput(), QStringLiteral("renamed"));
    // Passing a preset updates that one instead of the selected one: a takes the typed name c and
    // the description, while b stays selected.
    presets.saveOrUpdate(presets.presets().at(QStringLiteral("a")));
    ASSERT_EQ(presets.presets().size(), 2u);
    // The order is that of insertion: sorted by name, b would come first.
    EXPECT_EQ(presets.presets().begin()->first, "c") << "the renamed preset keeps its place";
    EXPECT_EQ(presets.presets().at(QStringLiteral("c")).description, QStringLiteral("renamed"));
    EXPECT_EQ(presets.selected()->name, "b");

    presets.deletePreset(presets.presets().at(QStringLiteral("c")));
    EXPECT_EQ(presets.selected()->name, "b");
    // Without an argument the selected preset is deleted, here b, and both inputs are emptied with
    // it. Deleting c above left the selection alone.
    presets.deletePreset();
    EXPECT_FALSE(presets.selected());
    EXPECT_TRUE(presets.nameInput().text().isEmpty());
    EXPECT_TRUE(presets.descriptionInput().text().isEmpty());
    type(presets.nameInput(), QString());
    presets.saveOrUpdate(); // no name: nothing
    EXPECT_TRUE(presets.presets().empty());
}

TEST_F(ModifiersControllerTest, TypingANameNotifiesOnlyWhenItStopsOrStartsBeingEmpty)
{
    auto &presets = modifiers().presetController();
    QSignalSpy notified(&presets, &AppChangeNotifier::changed);
    // Each text is paired with the total number of notifications so far. Going from empty to "a"
    // gives 1, "ab" and "abc" add none, emptying gives 2 and "x" gives 3.
    const std::vector<std::pair<QString, int>> keys = {{QStringLiteral("a"), 1},
                                                       {QStringLiteral("ab"), 1},
                                                       {QStringLiteral("abc"), 1},
                                                       {QString(), 2},
                                                       {QStringLiteral("x"), 3}};
    for (const auto &[text, count] : keys) {
        type(presets.nameInput(), text);
        EXPECT_EQ(notified.count(), count) << text.toStdString();
    }
    EXPECT_FALSE(presets.hasError());
}

TEST_F(ModifiersControllerTest, ThePanelShowsTheActionsWhileRowsAreSelectedAndFollowsTheSearch)
{
    EXPECT_EQ(panel().tabIndex().value(), ControlPanelController::viewTab);
    // Going from no selected row to one switches the panel to the actions. Selecting a second row
    // further down does not, so a tab the user chose by hand is kept.
    list->row(list->filteredOrdered()[0])->setSelected(true);
    EXPECT_EQ(panel().tabIndex().value(), ControlPanelController::actionsTab);
    panel().showViewControls();
    list->row(list->filteredOrdered()[1])->setSelected(true); // still some selected: the tab stays
    EXPECT_EQ(panel().tabIndex().value(), ControlPanelController::viewTab);
    panel().showActionControls();
    panel().openSearch(true); // Ctrl+F on the actions
    EXPECT_EQ(panel().tabIndex().value(), ControlPanelController::viewTab);
    // Back to the actions first, so that the view tab checked below can only come from deselecting
    // the rows.
    panel().showActionControls();
    list->changeAllMinersSelectionStates(false);
    EXPECT_EQ(panel().tabIndex().value(), ControlPanelController::viewTab);
    EXPECT_FALSE(panel().model().isGroupOperationsAvailable);

    type(panel().searchInputController(), QStringLiteral("198.18.60.3"));
    panel().searchInputController().submit();
    EXPECT_EQ(modifiers().modifiers().search(), QStringLiteral("198.18.60.3"));
    modifiers().clearModifiers(); // the list closes the field and empties it
    EXPECT_FALSE(panel().model().isSearchOpened);
    EXPECT_TRUE(panel().searchInputController().text().isEmpty());
    modifiers().changeListModifiers({.search = QStringLiteral("60.4")}); // a preset's search opens it
    EXPECT_TRUE(panel().model().isSearchOpened);
    EXPECT_EQ(panel().searchInputController().text(), QStringLiteral("60.4"));
}
