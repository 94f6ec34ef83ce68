// The pool pools and the pool change dialog's model without a screen: validation, what a slot
// sends per kind, reset and clear, placeholder insertion and highlighting, previews, the task
// and the loading and saving of pool presets.

#include "../commands/commands_scope.h"
#include "app_infrastructure/localization/translator.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/pool_change_controller.h"
#include "services/presets_service/presets_service.h"

#include <gtest/gtest.h>

using testing_support::deviceOf;
using testing_support::MinersListScope;
using V = FirmwareVendorEnum;
using P = ChangePoolPatternEnum;

namespace {

// The tests write into the slot controllers' inputs and read back the changes, messages, spans or
// tasks they would produce. Tests of a single slot build it from a pool index and an optional
// starting value; tests of a dialog reach the same kind of slots through poolControllers() and
// finish at createTask() or at the preset controller. The preset tests share the PresetsService
// singleton, so each of them first replaces the stored pool map with updatePoolPresets() and reads
// that map again after saving.
const UiThemePtr theme = UiTheme::dark(1);

// Replaces the input's whole text through its text controller, without key events. Leaving out the
// cursor passes nullopt on, which is the "no cursor" case of the placeholder test.
void type(UiInputController &input, const QString &text, std::optional<UiTextSelection> cursor = std::nullopt)
{
    input.controller()->setText(text, cursor);
}

// The order is URL, worker, password. All three have the same type, so a swapped pair would still
// compile.
MinerPool pool(const char *url, const char *worker, const char *password)
{
    return {QString::fromLatin1(url), QString::fromLatin1(worker), QString::fromLatin1(password)};
}

// Keeps an absent field apart from an empty one: {} becomes nullopt, while "" becomes a present,
// empty text. The expectations below depend on that difference, as in change(1, {}, {}, "")
// against change(1, {}, {}, {}).
PoolChange change(int index, std::optional<QString> url, std::optional<QString> worker,
                  std::optional<QString> pass)
{
    return {.poolIndex = index, .url = std::move(url), .worker = std::move(worker), .pass = std::move(pass)};
}

// The place of an entry in the data is its slot, so a gap has to be filled with nullopt to keep
// later entries in position. Callers repeat the name as the map key, and the two must agree.
PoolPreset presetOf(const char *name, PoolSlots data)
{
    PoolPreset preset;
    preset.name = QString::fromLatin1(name);
    preset.data = std::move(data);
    return preset;
}

class PoolSlotsTest : public testing::Test {
protected:
    // An empty list leaves the miner's pools as deviceOf() made them; it does not assign an empty
    // pool list.
    std::shared_ptr<Miner> device(const char *address, std::vector<MinerPool> pools = {})
    {
        auto miner = deviceOf(scope.engine->settingsService, V::bitmain, address);
        if (!pools.empty())
            miner->pools = std::move(pools);
        return miner;
    }

    // Declared before the group because members are built in this order, and device() needs the
    // engine's settings service from it.
    MinersListScope scope;
    // The farm has no address ranges: the dialogs are handed their devices directly, so nothing
    // has to be found by a scan.
    std::shared_ptr<NetworkGroupController> group =
        MinersListScope::groupOf(Farm(QStringLiteral("Hall"), {}));
};

// The rule under test: an error appears exactly when one of the trimmed URL and worker is empty
// and the other is not.
TEST_F(PoolSlotsTest, UrlAndWorkerGoTogetherAfterTrimmingAndThePasswordIsNeverChecked)
{
    struct Case {
        const char *url, *worker, *password;
        bool error;
    };
    // Rows with blanks show the trimming. "   " with "w" counts as a worker without a URL and
    // fails, while "  " with " " counts as an unused slot and passes, even with a password beside
    // it.
    const Case cases[] = {
        {"", "", "", false},
        {"stratum+tcp://p:3333", "w", "", false},
        {"stratum+tcp://p:3333", "", "x", true},
        {"", "w", "", true},
        {"   ", "w", "", true},
        {"u", "  ", "", true},
        {"  ", " ", "only", false},
    };
    // One slot serves all rows, so the last row also shows that validate() takes away the message
    // left by the row before it.
    EditSinglePoolController slot(theme, 0, std::nullopt);
    for (const Case &c : cases) {
        type(slot.urlController(), QString::fromLatin1(c.url));
        type(slot.workerController(), QString::fromLatin1(c.worker));
        type(slot.passwordController(), QString::fromLatin1(c.password));
        slot.validate();
        EXPECT_EQ(bool(slot.validationMessage()), c.error) << c.url << "|" << c.worker;
    }
    // The worker still holds the single blank of the last row, so the URL "u" stands alone and the
    // pair is invalid.
    type(slot.urlController(), "u");
    slot.workerController().submit(); // an input's own validation makes the slot validate
    EXPECT_EQ(slot.validationMessage(), i18n::tr(QStringLiteral("validation.url_or_worker_empty")));
}

// A device slot compares each text with the value it was built from and sends nullopt for those
// that are equal. A preset slot has no such comparison: its three fields are always present in the
// change.
TEST_F(PoolSlotsTest, ADeviceSlotSendsWhatDiffersAndAClearedSlotNothingWhileAPresetSlotKeepsTheRawTexts)
{
    // The index given here comes back as poolIndex in each change, whatever the texts are.
    EditSinglePoolController slot(theme, 1, pool("u0", "w0", "p0"));
    EXPECT_EQ(slot.createPoolChange(), change(1, {}, {}, {}));
    EXPECT_FALSE(slot.hasChanges());
    type(slot.workerController(), " rig{ip4} ");
    // The blanks around the worker are sent as typed; trimming belongs to the validation alone.
    EXPECT_EQ(slot.createPoolChange(), change(1, {}, " rig{ip4} ", {}));
    type(slot.workerController(), "w0");
    EXPECT_FALSE(slot.hasChanges()) << "back to the device's value";

    type(slot.passwordController(), "");
    EXPECT_EQ(slot.createPoolChange(), change(1, {}, {}, "")) << "an emptied password alone is sent";
    // Clearing empties all three texts, yet the change carries none of them. So hasChanges()
    // cannot be derived from the change: it is true here although no field would be sent.
    slot.clear();
    EXPECT_TRUE(slot.isCleared());
    EXPECT_TRUE(slot.hasChanges());
    EXPECT_EQ(slot.createPoolChange(), change(1, {}, {}, {})) << "a cleared slot leaves the device's pool";
    // Reset goes back to the pool the slot was built with, undoing the clear and the earlier edits
    // alike.
    slot.reset();
    EXPECT_EQ(slot.urlController().text(), "u0");
    EXPECT_EQ(slot.passwordController().text(), "p0");
    EXPECT_FALSE(slot.hasChanges());

    EditPresetSinglePoolController stored(theme, 2, change(2, "u", {}, "p"));
    // The worker was absent in the stored preset and comes out as "", since the slot sends the
    // text of its input.
    EXPECT_EQ(stored.createPoolChange(), change(2, "u", "", "p"));
    EditPresetSinglePoolController fresh(theme, 0, std::nullopt);
    type(fresh.urlController(), " x ");
    EXPECT_FALSE(fresh.hasChanges()) << "a new preset's slot offers only the clear";
    EXPECT_EQ(fresh.createPoolChange(), change(0, " x ", "", ""));
}

// The placeholder replaces the selected range and leaves a collapsed cursor right behind itself.
TEST_F(PoolSlotsTest, PlaceholdersGoAtTheCursorOverTheSelectionOrAtTheEnd)
{
    struct Case {
        const char *name;
        const char *text;
        std::optional<UiTextSelection> cursor;
        P member;
        const char *result;
        int after;
    };
    const Case cases[] = {
        {"no cursor", "rig", std::nullopt, P::ip4, "rig{ip4}", 8},
        {"cursor in the middle", "stratum://:3333", UiTextSelection{10, 10}, P::poolHost,
         "stratum://{pool-host}:3333", 21},
        {"selection", "rig-XX-a", UiTextSelection{4, 6}, P::nn, "rig-{nn}-a", 8},
        {"backward selection", "rig-XX-a", UiTextSelection{6, 4}, P::mac, "rig-{mac}-a", 9},
    };
    for (const Case &c : cases) {
        // A new slot for each case, so that a validation message cannot be left over from the case
        // before.
        EditSinglePoolController slot(theme, 0, std::nullopt);
        type(slot.workerController(), QString::fromLatin1(c.text), c.cursor);
        slot.insertPattern(slot.workerController(), c.member);
        EXPECT_EQ(slot.workerController().text(), QString::fromLatin1(c.result)) << c.name;
        EXPECT_EQ(slot.workerController().controller()->selection(), (UiTextSelection{c.after, c.after}))
            << c.name;
        EXPECT_TRUE(slot.validationMessage()) << c.name << ": validated (a worker without URL)";
    }
}

TEST_F(PoolSlotsTest, MenusOfferTheirPlaceholdersAndHighlightingIgnoresCase)
{
    using namespace change_pool_pattern;
    EXPECT_EQ(workerVariables().size(), 12u);
    EXPECT_EQ(urlVariables(), (std::vector{P::poolHost, P::port}));
    // This placeholder has a token but is offered in neither menu.
    for (const std::vector<P> &menu : {workerVariables(), urlVariables()})
        EXPECT_EQ(std::count(menu.begin(), menu.end(), P::protoStr), 0);
    EXPECT_EQ(token(P::protoStr), "{proto-str}");

    EditSinglePoolController slot(theme, 0, pool("u", "w", ""));
    const QColor accent = theme->colorScheme().accent().main;
    const QColor muted = theme->colorScheme().text().secondary();
    // Flattens the direct children of a span into text and colour. A child without a style and one
    // whose style has no colour both give nullopt, written {} in the expected lists.
    const auto pieces = [](const UiTextSpan &span) {
        std::vector<std::pair<QString, std::optional<QColor>>> out;
        for (const UiTextSpan &child : span.children)
            out.emplace_back(child.text, child.style ? child.style->color : std::nullopt);
        return out;
    };
    using Pieces = std::vector<std::pair<QString, std::optional<QColor>>>;
    // "{IP4}" is recognised and keeps its capitals in the output. "{bogus}" has the form of a
    // placeholder but is not a known one, so it stays a plain piece of its own.
    EXPECT_EQ(pieces(slot.workerSpans("a{IP4}.{nn}{bogus}")),
              (Pieces{{"a", {}}, {"{IP4}", muted}, {".", {}}, {"{nn}", muted}, {"{bogus}", {}}}));
    type(slot.workerController(), "changed");
    // The colour follows the state of the slot's input, not the text passed in: the input holds
    // "changed" while the spans are asked for "{ip4}".
    EXPECT_EQ(pieces(slot.workerSpans("{ip4}")), (Pieces{{"{ip4}", accent}})) << "accented once changed";
    EXPECT_EQ(pieces(slot.urlSpans("x{port}")), (Pieces{{"x", {}}, {"{port}", accent}}));
    type(slot.urlController(), "changed");
    EXPECT_EQ(pieces(slot.urlSpans("{port}")), (Pieces{{"{port}", muted}})) << "the URL the other way round";
}

TEST_F(PoolSlotsTest, OneDevicePrefillsAndItsPreviewsExpandWhileSeveralStartEmpty)
{
    // Two pools for three slots: the third has nothing to be filled from.
    const auto one = device("10.31.0.7", {pool("u0", "w0", "p0"), pool("u1", "w1", "p1")});
    EditPoolsDialogController single(theme, {one}, group);
    const auto &pools = single.poolControllers();
    EXPECT_EQ(pools[1]->workerController().text(), "w1");
    EXPECT_TRUE(pools[2]->isCleared()) << "a pool the device lacks";
    EXPECT_FALSE(single.hasChanges());
    type(pools[0]->workerController(), "rig{nn}");
    EXPECT_TRUE(single.hasChanges());
    // With a single device the template can be expanded for it: "{nn}" gives "01" here.
    EXPECT_EQ(single.workerPreview(0), "rig01");
    EXPECT_EQ(single.workerPreview(1), std::nullopt) << "no preview of an unchanged input";

    // Both devices have pools, but with more than one device no pool is taken as the starting
    // value, not even for the slots.
    EditPoolsDialogController several(theme, {one, device("10.31.0.8", {pool("x", "y", "z")})}, group);
    for (const auto *slot : several.poolControllers())
        EXPECT_TRUE(slot->isCleared());
}

TEST_F(PoolSlotsTest, TheTaskChangesThreeSlotsThenRestartsWhereNeededOverEveryDevice)
{
    // The third entry repeats the first address, so three entries should lead to two iterations.
    const MinersTask::Miners devices{device("10.31.0.1"), device("10.31.0.2"), device("10.31.0.1")};
    EditPoolsDialogController dialog(theme, devices, group);
    type(dialog.poolControllers()[0]->urlController(), "stratum+tcp://new:3333");
    type(dialog.poolControllers()[0]->workerController(), "rig{ip4}");
    const auto task = std::dynamic_pointer_cast<MultiTask>(dialog.createTask());
    ASSERT_TRUE(task);
    // Index 1 is the restart, the second of the task's two parts; index 0 is the pool change.
    EXPECT_EQ(task->chainTaskIndexes(), std::set<int>{1});
    // This local hides the helper of the same name, hence the ::change calls further down.
    const auto change = std::dynamic_pointer_cast<ChangePoolsTask>(task->tasks()[0]);
    const auto restart = std::dynamic_pointer_cast<ConditionalRebootRestartTask>(task->tasks()[1]);
    ASSERT_TRUE(change && restart);
    EXPECT_EQ(change->iterations(), 2) << "once per address";
    EXPECT_EQ(restart->iterations(), change->iterations());
    EXPECT_TRUE(restart->quiet());
    // The cast needs exactly this vector type and throws if the task stores its parameter as
    // another one.
    const auto sent = std::any_cast<std::vector<std::optional<PoolChange>>>(change->param());
    // Untouched slots still have an entry with their index but no fields. The password of slot 0
    // is absent as well, because it was empty from the start and stayed so.
    EXPECT_EQ(sent,
              (std::vector<std::optional<PoolChange>>{::change(0, "stratum+tcp://new:3333", "rig{ip4}", {}),
                                                      ::change(1, {}, {}, {}), ::change(2, {}, {}, {})}));
}

TEST_F(PoolSlotsTest, LoadingAPresetFillsItsEntriesLeavesAbsentOnesAndLoadsAgainOverHandEdits)
{
    // The three entries cover a full change, a missing slot and a slot that has only a worker.
    PresetsService::instance().updatePoolPresets(
        {{"A", presetOf("A", {change(0, "ua", "wa", "pa"), std::nullopt, change(2, {}, "wc", {})})}});
    // A single device with three known pools, so that text left alone by the preset can be told
    // from text it wrote.
    EditPoolsDialogController dialog(
        theme,
        {device("10.31.0.3", {pool("u0", "w0", "p0"), pool("u1", "w1", "p1"), pool("u2", "w2", "p2")})},
        group);
    const auto &pools = dialog.poolControllers();
    dialog.presetController().load("A");
    EXPECT_EQ(dialog.presetChooserInput().text(), "A");
    EXPECT_EQ(pools[0]->urlController().text(), "ua");
    EXPECT_EQ(pools[1]->urlController().text(), "u1") << "an absent entry leaves its slot";
    EXPECT_EQ(pools[2]->urlController().text(), "u2") << "an absent URL leaves the text";
    EXPECT_EQ(pools[2]->workerController().text(), "wc");
    EXPECT_EQ(pools[2]->passwordController().text(), "") << "an absent password empties it";

    type(pools[0]->urlController(), "by hand");
    type(dialog.presetController().nameInput(), "typing a name does not reload");
    EXPECT_EQ(pools[0]->urlController().text(), "by hand");
    dialog.presetController().load("A");
    EXPECT_EQ(pools[0]->urlController().text(), "ua");
    pools[0]->reset();
    EXPECT_EQ(pools[0]->urlController().text(), "u0") << "reset returns to the device's values";
}

TEST_F(PoolSlotsTest, SavingFromTheSlotsStoresRawTextsAndUpdatesTheLoadedPresetInPlace)
{
    PresetsService::instance().updatePoolPresets(
        {{"A", presetOf("A", {change(0, "ua", "wa", "pa")})}, {"B", presetOf("B", {})}});
    EditPoolsDialogController dialog(theme, {device("10.31.0.4")}, group);
    auto &presets = dialog.presetController();
    presets.load("A");
    // Typed into a slot that preset "A" has no entry for, with blanks that have to survive the
    // saving.
    type(dialog.poolControllers()[1]->urlController(), " u1 ");
    // The save-preset button: the loaded preset with the pools' values, then the editor's update card.
    presets.updateModel(presets.selected()->copyWith({}, {}, dialog.slotChanges()));
    EXPECT_FALSE(presets.nameTakenByAnother(std::nullopt)) << "the loaded preset's own name";
    presets.saveOrUpdate();
    const auto &stored = PresetsService::instance().presets().pools;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.begin()->first, "A");
    // The new entry holds all three fields: the typed URL with its blanks, and "" for the two
    // inputs left alone.
    EXPECT_EQ(stored.at("A").data[1], change(1, " u1 ", "", ""));
    EXPECT_EQ(dialog.presetChooserInput().text(), "A");

    // "A" is the loaded preset, so the name of the other stored one counts as taken.
    type(presets.nameInput(), "B");
    EXPECT_TRUE(presets.nameTakenByAnother(std::nullopt));
}

TEST_F(PoolSlotsTest, APresetIsEditedUnderItsNameOrANewOneNeedsANameAndAFirstPool)
{
    PresetsService::instance().updatePoolPresets({{"A", presetOf("A", {change(0, "ua", "wa", "")})},
                                                  {"B", presetOf("B", {change(0, "ub", "wb", "")})}});
    EditPresetDialogController fresh(theme, std::nullopt);
    EXPECT_EQ(fresh.presetController().nameInput().text(), "");
    fresh.validate();
    EXPECT_FALSE(fresh.isSavingPresetAvailable());
    type(fresh.presetController().nameInput(), "C");
    fresh.validate();
    EXPECT_FALSE(fresh.isSavingPresetAvailable()) << "an empty first pool";
    // No validate() follows these two inputs, so filling them must itself make saving available.
    type(fresh.poolControllers()[0]->urlController(), "uc");
    type(fresh.poolControllers()[0]->workerController(), "wc");
    EXPECT_TRUE(fresh.isSavingPresetAvailable());

    EditPresetDialogController edited(theme, PresetsService::instance().presets().pools.at("A"));
    auto &presets = edited.presetController();
    EXPECT_EQ(presets.nameInput().text(), "A");
    // The preset being edited is passed in so that its own name does not count as a conflict.
    EXPECT_FALSE(presets.nameTakenByAnother(edited.preset()));
    type(presets.nameInput(), "B");
    EXPECT_TRUE(presets.nameTakenByAnother(edited.preset())) << "saving would replace B";
    type(presets.nameInput(), "A2");
    type(edited.poolControllers()[0]->urlController(), "ua2");
    // The name comes from the name input and the pools from the slots. The map keeps two entries,
    // so "A" was replaced by "A2" and not left beside it.
    presets.saveOrUpdate(edited.editedPreset());
    const auto &stored = PresetsService::instance().presets().pools;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.begin()->first, "A2") << "renamed in its own place";
    // The worker and password were not touched and carry over from the stored preset.
    EXPECT_EQ(stored.at("A2").data[0], change(0, "ua2", "wa", ""));
}

} // namespace
