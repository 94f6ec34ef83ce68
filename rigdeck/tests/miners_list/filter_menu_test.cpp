// The device list's filter popover: the values it offers each field, its pages and their way
// back, its recomputation while the list changes (one at a time, past a failure, dropped once
// closed), the editors' changes to the list's filters and the saved filters.

#include "app_infrastructure/localization/translator.h"
#include "list_menu_window.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/widgets/app_loader.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/menu/filter_edits.h"
#include "screens/miners_list_screen/menu/miner_list_filter_editors.h"
#include "screens/miners_list_screen/menu/miner_list_filter_menu.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/input/ui_input_controller.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"
#include "util/completer.h"

#include <QTest>
#include <gmock/gmock.h>

using testing_support::MinersListScope;
using F = MinerFieldEnum;

namespace {

// The records share one address and vendor; only the model and the range index differ, as these
// are the fields the cases below collect.
MinerFields record(std::optional<QString> model, int range = 0)
{
    MinerFields fields(FirmwareVendorEnum::mock, testing_support::ipOf("198.18.63.1"), range);
    fields.model = std::move(model);
    return fields;
}

// Order matters to the callers: the result is compared element by element with the computed
// values, so the texts must be given in the order expected.
FilterValues texts(std::initializer_list<const char *> values)
{
    FilterValues out;
    for (const char *value : values)
        out.emplace_back(QString::fromUtf8(value));
    return out;
}

} // namespace

TEST(FilterValuesTest, DistinctValuesInTheirOrderWithTheSelectedOnesKept)
{
    struct Case {
        const char *name;
        F field;
        std::vector<MinerFields> records;
        FilterValues selected;
        std::optional<FilterValues> values;
    };
    // By code units capitals come before small letters, so "Zeta" precedes "alpha". A selected
    // value that no record has, L7, is still listed and sorted among the others, so its row
    // remains there to be unticked. Power gives nullopt, which is not the same as an empty list:
    // the field is not chosen from values at all.
    const std::vector<Case> cases{
        {"texts by code units, each once",
         F::model,
         {record(QStringLiteral("alpha")), record(QStringLiteral("Zeta")), record(QStringLiteral("alpha"))},
         {},
         texts({"Zeta", "alpha"})},
        {"a selected value no device has",
         F::model,
         {record(QStringLiteral("S19"))},
         texts({"L7"}),
         texts({"L7", "S19"})},
        {"range indexes ascending",
         F::range,
         {record({}, 3), record({}, 0), record({}, 3)},
         {},
         FilterValues{0, 3}},
        {"a field without choices", F::power, {record(QStringLiteral("S19"))}, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filter_values::valuesOf(c.field, c.records, c.selected), c.values);
    }
}

TEST(FilterEditsTest, WhatATapStores)
{
    const MinerFilter platforms =
        MinerFilterString{F::platform, {QStringLiteral("A"), QStringLiteral("B")}, false};
    const MinerFilter onlyA = MinerFilterString{F::platform, {QStringLiteral("A")}, false};
    const MinerFilter locked = MinerFilterBool{F::lockState, false, false};
    const QString a = QStringLiteral("A");
    struct Case {
        const char *name;
        std::optional<MinerFilter> stored;
        std::optional<MinerFilter> expected;
    };
    // The last argument of the toggles is the inclusive or exclusive choice for a filter that does
    // not exist yet. Where a filter is passed in, the cases give true against its stored false,
    // and the expected result keeps false: the stored choice wins. For defFeeOnline an empty
    // optional is a value of its own, so tapping it stores a filter, whereas an expected
    // std::nullopt means that no filter is left.
    const std::vector<Case> cases{
        {"a new filter takes the choice kept",
         filter_edits::toggleVariant(F::platform, nullptr, a, true, false),
         MinerFilterString{F::platform, {a}, false}},
        {"a range index", filter_edits::toggleVariant(F::range, nullptr, 1, true, true),
         MinerFilterRange{F::range, {1}, true}},
        {"unticking one keeps the rest and the choice",
         filter_edits::toggleVariant(F::platform, &platforms, QStringLiteral("B"), false, true), onlyA},
        {"unticking the last stores no empty filter",
         filter_edits::toggleVariant(F::platform, &onlyA, a, false, true), std::nullopt},
        {"switching keeps the values", filter_edits::withIncludes(&platforms, true),
         MinerFilterString{F::platform, {a, QStringLiteral("B")}, true}},
        {"nothing to switch", filter_edits::withIncludes(nullptr, true), std::nullopt},
        {"the marked value clears", filter_edits::toggleBool(F::lockState, &locked, false, true),
         std::nullopt},
        {"another value keeps the choice", filter_edits::toggleBool(F::lockState, &locked, true, true),
         MinerFilterBool{F::lockState, true, false}},
        {"no value", filter_edits::toggleBool(F::defFeeOnline, nullptr, std::nullopt, false),
         MinerFilterBool{F::defFeeOnline, std::nullopt, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Presence is compared first, because two empty results are a full match and the contents
        // can only be read when both exist.
        EXPECT_EQ(c.stored.has_value(), c.expected.has_value());
        if (c.stored && c.expected) {
            EXPECT_EQ(c.stored->field(), c.expected->field());
            EXPECT_EQ(*c.stored, *c.expected);
        }
    }
}

namespace {

// Records the preset editor the saved filters open.
class EditorRecorder : public MinersListDialogs {
public:
    // Finishes at once without opening a window. A call without an existing preset is recorded as
    // an empty name, so a test can tell a new preset from an edited one.
    QCoro::Task<void> showEditPresetDialog(QWidget *, PresetController<FilterPreset> &,
                                           std::optional<FilterPreset> existing) override
    {
        edited.push_back(existing ? existing->name : QString());
        co_return;
    }
    std::vector<QString> edited;
};

// Hosts .1 and .2 form range 0, .3 and .4 range 1, so a filter on one range leaves two rows and
// clearing it brings back four. The destructor removes the dialogs a test may have installed, so
// that they do not reach the next test.
class FilterMenuTest : public testing_support::ListMenuWindow {
protected:
    FilterMenuTest() : ListMenuWindow(QStringLiteral("198.18.63.")) { }
    ~FilterMenuTest() override { MinersListDialogs::install(nullptr); }

    // Takes the computation as an argument, so a test can run the real one, a fixed map or one it
    // finishes by hand. show() deletes the menu opened before, so a pointer from an earlier call
    // must not be used after this one.
    MinerListFilterMenu *openMenu(MinerListFilterMenu::Computation compute)
    {
        return show(
            new MinerListFilterMenu(*list, {.close = [this] { ++closed; }}, theme, std::move(compute)));
    }
    // More than one page's back row may be in the window, so only a visible one is clicked. With
    // none visible, click() gets a null pointer and fails the test.
    void back()
    {
        AppTitledBackMenuItem *shown = nullptr;
        for (auto *item : window.findChildren<AppTitledBackMenuItem *>())
            if (item->isVisible())
                shown = item;
        click(shown);
    }
    // False also means that there is no such row or that it has no checkbox. A test that expects
    // an unticked row therefore has to make sure first that the row is there.
    bool ticked(const QString &name) const
    {
        UiMenuListItem *found = row(name);
        auto *box = found ? found->findChild<UiCheckbox *>() : nullptr;
        return box && box->value() == true;
    }
    // Null when the field has no filter, so check it before dereferencing.
    const MinerFilter *filterOf(F field) const { return list->filters().find(field); }
    // A list change the menu hears.
    void listChanged() { emit list->changed(); }
};

// A computation that returns `map` at once.
MinerListFilterMenu::Computation fixed(FilterValuesMap map)
{
    // Ignores the list it is given, so the rows a test sees depend on `map` alone. The map is
    // captured by value and returned afresh at each recomputation.
    return [map](QPointer<MinerListController>) -> QCoro::Task<FilterValuesMap> { co_return map; };
}

} // namespace

TEST_F(FilterMenuTest, ComputedOverTheListAFilteredFieldStillOffersEveryValue)
{
    auto *filters = openMenu(filter_values::mapOver);
    ASSERT_TRUE(scope.stepUntil([&] { return row(QStringLiteral("range")) != nullptr; }));
    // Only the presence of these fields is checked: they are edited with a number or with yes and
    // no rows, so they have no values to compare.
    for (F always : {F::power, F::lockState, F::defFeeOnline})
        EXPECT_TRUE(filter_values::find(*filters->values(), always)) << enumNameText(always).toStdString();
    EXPECT_EQ(*filter_values::find(*filters->values(), F::range), (FilterValues{0, 1}));

    tap(QStringLiteral("range"));
    tap(QStringLiteral("0"));
    // Two conditions are awaited because the rows and the menu follow the new filter separately:
    // range 0 leaves .1 and .2, and its box must show the tick.
    ASSERT_TRUE(
        scope.stepUntil([&] { return list->filteredOrdered().size() == 2 && ticked(QStringLiteral("0")); }));
    EXPECT_TRUE(marked(QStringLiteral("miners_list.filter.inclusive")));
    // The list change recomputes; the range keeps both values, as its own filter does not count.
    ASSERT_TRUE(scope.stepUntil([&] { return row(QStringLiteral("1")) != nullptr; }));
    // The recomputation must not throw the user out of the editor that is open.
    EXPECT_EQ(filters->page().field, F::range);
    EXPECT_FALSE(ticked(QStringLiteral("1")));
    // Unticking the only value removes the filter altogether instead of storing one with no
    // values, so all four rows return.
    tap(QStringLiteral("0"));
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 4; }));
    EXPECT_EQ(filterOf(F::range), nullptr);
}

TEST_F(FilterMenuTest, AChipsEditorReadsItsFieldOverEveryDeviceAndTheRestOverTheRowsShown)
{
    // Only .1 and .2 remain shown, both in range 0. Range 1 can then be offered only if the editor
    // reads the devices behind its own filter as well.
    modifiers().addFilter(MinerFilterRange{F::range, {0}, true});
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 2; }));
    show(minerListFilterItemMenu(*list, F::range, {.close = closer()}, theme));
    ASSERT_TRUE(scope.stepUntil([&] { return row(QStringLiteral("1")) != nullptr; }));
    EXPECT_TRUE(ticked(QStringLiteral("0")));
    EXPECT_FALSE(ticked(QStringLiteral("1")));

    // Without its filter the field keeps to the rows shown: one isolated device offers one
    // range, too few to list.
    auto *filters = openMenu(filter_values::mapOver);
    // The values are empty until the first computation has finished, so reading them earlier would
    // dereference nothing.
    ASSERT_TRUE(scope.stepUntil([&] { return filters->values().has_value(); }));
    EXPECT_EQ(*filter_values::find(*filters->values(), F::range), (FilterValues{0, 1}));
    // Isolating one device before the filter goes keeps the list at a single row; removing the
    // filter alone would bring back all four devices and both ranges.
    modifiers().isolate({list->filteredOrdered().front()->ip()});
    modifiers().removeFilter(F::range);
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 1; }));
    // The list settles first and the menu recomputes after it, hence a second wait. One remaining
    // range is no choice, so the field leaves the map entirely.
    ASSERT_TRUE(scope.stepUntil([&] { return !filter_values::find(*filters->values(), F::range); }));
}

TEST_F(FilterMenuTest, PresetFieldsShareOneRowAndTheEditorsLeadBackWhereTheyCameFrom)
{
    const FilterValues two = texts({"a", "b"});
    // Two preset fields with values are what makes the group row appear; the menu further down
    // gets only one of them and lists it directly.
    openMenu(fixed({{F::range, {0, 1}}, {F::power, {}}, {F::minPreset, two}, {F::topPreset, two}}));
    ASSERT_TRUE(scope.stepUntil([&] { return row(QStringLiteral("range")) != nullptr; }));
    EXPECT_FALSE(row(QStringLiteral("minPreset")));
    // Counts the rows by name, hidden ones included, so a second group row for the second field
    // would fail here.
    EXPECT_EQ(
        window.findChildren<UiMenuListItem *>(QStringLiteral("enum.miner_field_group_enum.presets")).size(),
        1u);
    // No presets are stored in this test, so there is nothing for a row of saved filters to open.
    EXPECT_FALSE(row(QStringLiteral("miners_list.header.filter_presets")));

    tap(QStringLiteral("enum.miner_field_group_enum.presets"));
    EXPECT_TRUE(row(QStringLiteral("minPreset")));
    tap(QStringLiteral("topPreset"));
    EXPECT_TRUE(row(QStringLiteral("b")));
    // Back goes one page at a time: from the editor to the group it was opened from, then from the
    // group to the fields.
    back();
    EXPECT_TRUE(row(QStringLiteral("minPreset")));
    back();
    EXPECT_TRUE(row(QStringLiteral("range")));

    openMenu(fixed({{F::power, {}}, {F::topPreset, two}}));
    ASSERT_TRUE(scope.stepUntil([&] { return row(QStringLiteral("topPreset")) != nullptr; }));
    EXPECT_FALSE(row(QStringLiteral("enum.miner_field_group_enum.presets")));
    // Opened straight from the fields, the same editor returns to the fields in one step, without
    // a group page in between.
    tap(QStringLiteral("topPreset"));
    back();
    EXPECT_TRUE(row(QStringLiteral("power")));
}

TEST_F(FilterMenuTest, OneComputationAtATimePastAFailureAndDroppedOnceClosed)
{
    // The list at rest, so that only the changes the test makes reach the menu.
    scope.flushFrames();
    testing_support::spin(std::chrono::milliseconds(50));
    int calls = 0;
    // A pushed copy and the local `run` complete the same future, so the test finishes computation
    // n through runs[n].
    std::vector<Completer<FilterValuesMap>> runs;
    auto *filters = openMenu([&](QPointer<MinerListController>) -> QCoro::Task<FilterValuesMap> {
        Completer<FilterValuesMap> run;
        runs.push_back(run);
        // The post-increment compares the old count, so it is the second call that throws. Its
        // completer has been pushed before that, which keeps the indexes of `runs` equal to the
        // order of the calls: the third call is runs[2].
        if (calls++ == 1)
            throw std::runtime_error("the worker timed out");
        auto waiting = run.future();
        co_return co_await std::move(waiting);
    });
    // Opening the menu starts the first computation by itself, and the loader stands in for the
    // fields until there is a result.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(window.findChild<AppLoader *>());
    // Two changes during a running computation must not start another; they are remembered
    // together and answered by a single run afterwards.
    listChanged();
    listChanged();
    EXPECT_EQ(calls, 1);
    runs[0].complete(FilterValuesMap{{F::range, {0, 1}}, {F::platform, texts({"x", "y"})}});
    // Exactly one more for the changes made meanwhile; it fails.
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 2; }));
    // Gives the loop time to start a third run by mistake; without the pause the count would be
    // read too early to prove anything.
    testing_support::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 2);
    // The failed run must not wipe the values of the first one, which the menu goes on showing.
    ASSERT_TRUE(filters->values());

    tap(QStringLiteral("platform"));
    EXPECT_EQ(filters->page().kind, FilterMenuPage::Kind::field);
    // The failure left the menu ready: the next change computes, and the editor whose field
    // left the values goes back to the fields.
    listChanged();
    EXPECT_EQ(calls, 3);
    // The platform field is missing from this result while its editor is open, so the menu has no
    // values left for that page.
    runs[2].complete(FilterValuesMap{{F::range, {0, 1}}});
    // A page built while the window shows appears on a later turn of the loop than its building.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return filters->page().kind == FilterMenuPage::Kind::fields && row(QStringLiteral("range"));
    }));

    listChanged();
    EXPECT_EQ(calls, 4);
    // Closes the menu while the fourth computation is still waiting. The exchange sets the
    // fixture's pointer to null, so its destructor does not delete the menu a second time.
    delete std::exchange(menu, nullptr);
    // The result arrives after the menu is gone. Nothing is compared here: the test passes if the
    // late result is dropped without touching the deleted menu.
    runs[3].complete(FilterValuesMap{});
    testing_support::spin(std::chrono::milliseconds(20));
}

TEST_F(FilterMenuTest, EmptyValuesShowTheEmptyView)
{
    openMenu(fixed({}));
    ASSERT_TRUE(scope.stepUntil(
        [&] { return window.findChild<QWidget *>(QStringLiteral("miners_list.filter.empty")); }));
    // Searches hidden rows as well, so no row may even have been built.
    EXPECT_TRUE(window.findChildren<UiMenuListItem *>().empty());
}

TEST_F(FilterMenuTest, TextRowsShowTheirTagsAsChipsAndTickTheWholeText)
{
    // The text before the first # is shown as the name and each part after a # as a chip: here S19
    // with the two chips hyd and imm.
    const QString tagged = QStringLiteral("S19#hyd#imm");
    // The values are handed in directly, so the rows do not depend on which models the simulated
    // devices report.
    auto *content = show(new MinerListFilterTypeContent(
        *list, F::model, FilterValues{tagged, QStringLiteral("L7")}, [] {}, {}, theme));
    // The row is still named by the whole text, tags included, although it shows the parts
    // separately.
    UiMenuListItem *taggedRow = row(tagged);
    ASSERT_TRUE(taggedRow);
    EXPECT_EQ(taggedRow->findChildren<UiTag *>().size(), 2u);
    EXPECT_THAT(taggedRow->findChildren<UiText *>(), testing::Contains(testing::Truly([](UiText *text) {
                    return text->text() == QStringLiteral("S19");
                })));
    // Exclusive first, then a value: the new filter is exclusive.
    tap(QStringLiteral("miners_list.filter.exclusive"));
    // With no value ticked there is no filter to switch, so the choice stays with the editor until
    // the first value is tapped.
    EXPECT_EQ(filterOf(F::model), nullptr);
    tap(tagged);
    ASSERT_TRUE(filterOf(F::model));
    // The filter holds the whole text with its tags; storing only the visible S19 would be a
    // different value from the one the device reports.
    EXPECT_EQ(*filterOf(F::model), MinerFilter(MinerFilterString{F::model, {tagged}, false}));
    EXPECT_TRUE(content->editor());
}

TEST_F(FilterMenuTest, YesNoEditorMarksTheFilterAndClearsOnTheMarkedRow)
{
    // No value list is passed, since a yes or no field has fixed rows. "none" is the row for
    // devices that give no answer, stored as a filter whose value is an empty optional.
    show(new MinerListFilterTypeContent(
        *list, F::defFeeOnline, std::nullopt, [] {}, {}, theme));
    EXPECT_TRUE(row(QStringLiteral("none")));
    tap(QStringLiteral("none"));
    ASSERT_TRUE(scope.stepUntil([&] { return marked(QStringLiteral("none")); }));
    tap(QStringLiteral("miners_list.filter.exclusive"));
    ASSERT_TRUE(scope.stepUntil([&] { return marked(QStringLiteral("miners_list.filter.exclusive")); }));
    // Switching to exclusive changes only that flag; the filter keeps its empty value.
    EXPECT_EQ(*filterOf(F::defFeeOnline), MinerFilter(MinerFilterBool{F::defFeeOnline, std::nullopt, false}));
    // Tapping the row that is already marked takes the filter away, the reverse of the first tap
    // on it.
    tap(QStringLiteral("none"));
    ASSERT_TRUE(scope.stepUntil([&] { return !marked(QStringLiteral("none")); }));
    EXPECT_EQ(filterOf(F::defFeeOnline), nullptr);

    show(new MinerListFilterTypeContent(
        *list, F::lockState, std::nullopt, [] {}, {}, theme));
    // The lock state has no row for a missing answer, unlike the field above.
    EXPECT_FALSE(row(QStringLiteral("none")));
}

TEST_F(FilterMenuTest, NumericEditorStartsFromTheFilterOrTheFirstRowAndAppliesOnlyACheckedNumber)
{
    // Looks the editor up in the current menu each time, because each opening deletes the menu
    // before it, and with it the editor found there.
    const auto numeric = [&] {
        return static_cast<FilterNumericEditor *>(menu->findChild<FilterNumericEditor *>());
    };
    const auto open = [&] {
        show(new MinerListFilterTypeContent(
            *list, F::power, std::nullopt, [this] { ++closed; }, {}, theme));
        return numeric();
    };
    const auto &first = *list->filteredOrdered().front();
    FilterNumericEditor *editor = open();
    // Without a filter the field starts from the power of the first shown row, or from "--" when
    // that device reports none.
    EXPECT_EQ(editor->input().text(), first.power ? QString::number(*first.power) : QStringLiteral("--"));
    EXPECT_EQ(editor->comparison(), MinerFilterComparisonTypeEnum::equals);
    EXPECT_TRUE(marked(QStringLiteral("equals")));

    // Typed since the last check: refused, the popover stays.
    editor->input().controller()->setText(QStringLiteral("1..2"));
    // Called directly instead of through the button, so apply() itself has to check the text: it
    // stores nothing, shows the error and does not call the close callback.
    editor->apply();
    EXPECT_EQ(filterOf(F::power), nullptr);
    EXPECT_EQ(editor->input().error(), i18n::tr(QStringLiteral("validation.invalid_num")));
    EXPECT_EQ(closed, 0);

    // Checked again as the field loses the focus.
    editor->input().controller()->setText(QStringLiteral("3000"));
    editor->input().validate();
    // The comparison is picked after the number has been checked; both must end up in the one
    // filter that is stored.
    tap(QStringLiteral("greater"));
    click(menu->findChild<UiButton *>(QStringLiteral("common.apply")));
    ASSERT_TRUE(filterOf(F::power));
    EXPECT_EQ(*filterOf(F::power),
              MinerFilter(MinerFilterNumeric{F::power, MinerFilterComparisonTypeEnum::greater, 3000}));
    EXPECT_EQ(closed, 1);

    // Now that a filter exists, its number and comparison win over the first row and the default
    // of equals.
    editor = open();
    EXPECT_EQ(editor->input().text(), QStringLiteral("3000"));
    EXPECT_EQ(editor->comparison(), MinerFilterComparisonTypeEnum::greater);

    modifiers().removeFilter(F::power);
    // This address lies outside the test's network, so isolating it leaves no rows at all. With
    // the filter removed too, the editor has nothing to start from: it opens empty, with the error
    // already shown and the apply button disabled.
    modifiers().isolate({testing_support::ipOf("198.18.99.1")});
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().empty(); }));
    editor = open();
    EXPECT_EQ(editor->input().text(), QString());
    EXPECT_EQ(editor->input().error(), i18n::tr(QStringLiteral("validation.empty")));
    EXPECT_FALSE(menu->findChild<UiButton *>(QStringLiteral("common.apply"))->isEnabled());
}

TEST_F(FilterMenuTest, SavedFiltersLoadOrEditAPresetAndClose)
{
    // The test keeps its own share of the recorder, so it can read the recorded names after the
    // dialog call.
    auto recorder = std::make_shared<EditorRecorder>();
    MinersListDialogs::install(recorder);
    // The preset is saved with a grouping, then the list is cleared. Only then does loading the
    // preset make a difference that the check on the grouping can see.
    modifiers().addGrouping(F::range, OrderingDirectionEnum::desc);
    modifiers().presetController().nameInput().controller()->setText(QStringLiteral("night"));
    modifiers().presetController().saveOrUpdate();
    modifiers().clearModifiers();
    ASSERT_EQ(modifiers().presets().size(), 1u);

    openMenu(fixed({{F::power, {}}}));
    ASSERT_TRUE(
        scope.stepUntil([&] { return row(QStringLiteral("miners_list.header.filter_presets")) != nullptr; }));
    tap(QStringLiteral("miners_list.header.filter_presets"));
    EXPECT_TRUE(window.findChild<AppTitledBackMenuItem *>());
    // Tapping the name loads the preset and closes the popover, where the edit button further down
    // opens the editor instead.
    tap(QStringLiteral("night"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(list->grouping(), (MinerListModifiers::Directions{{F::range, OrderingDirectionEnum::desc}}));

    // The preset chip's popover: no back row; the edit button shows under the pointer.
    show(new MinerListSavedFilters(
        modifiers(), [this] { ++closed; }, {}, theme));
    EXPECT_FALSE(window.findChild<AppTitledBackMenuItem *>());
    UiMenuListItem *night = row(QStringLiteral("night"));
    QTest::mouseMove(night);
    // The enter event is sent by hand, so the edit button's appearance does not hang on the window
    // system delivering one after the mouse move.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(night, &enter);
    click(night->findChild<UiButton *>(QStringLiteral("miners_list.header.edit_filter")));
    EXPECT_EQ(recorder->edited, std::vector<QString>{QStringLiteral("night")});
    // The count runs on from the loaded preset above: one close for loading and one for editing.
    EXPECT_EQ(closed, 2);
}
