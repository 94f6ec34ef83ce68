// The pool change dialog, the edit preset dialog and the presets centre on the offscreen
// window: what enables their buttons, what they give back or store, and when they ask first.

#include "../commands/commands_scope.h"
#include "../commands/window_fixture.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/controllers/pool_change_controller.h"
#include "screens/common/dialogs/pool_change_dialog/pool_change_dialog.h"
#include "screens/common/dialogs/presets_center/preset_center_tab_controller.h"
#include "screens/common/dialogs/presets_center/presets_center.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "services/presets_service/presets_service.h"
#include "services/storage_service/storage_service.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/input/ui_input_field.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"

#include "ui_components/text/ui_text.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::deviceOf;
using testing_support::DialogWindow;
using testing_support::MinersListScope;
using testing_support::waitUntil;

namespace {

// The index counts from zero while the dialog's rows count from one, so change(1, ...) stands for
// the row named pool-slot-2. The password stays empty, which is also what the dialog gives back
// for a slot where none was typed.
PoolChange change(int index, const char *url, const char *worker)
{
    return {.poolIndex = index,
            .url = QString::fromLatin1(url),
            .worker = QString::fromLatin1(worker),
            .pass = {}};
}

// Builds a preset in memory only; nothing is stored until a test passes it to the presets service
// or a controller. Callers use the same text as map key and as name. Without data the preset has
// no pool changes, which is enough where only names and ticks matter.
PoolPreset poolPreset(const char *name, PoolSlots data = {})
{
    PoolPreset preset;
    preset.name = QString::fromLatin1(name);
    preset.data = std::move(data);
    return preset;
}

// Shared ground for the dialog tests: the dialogs open on the window held here, and the helpers
// look their widgets up by object name in the dialog the window currently reports. With two
// dialogs stacked, the same helper call therefore reaches a different widget before and after the
// upper one opens or closes.
class PoolDialogsTest : public testing::Test {
protected:
    std::shared_ptr<Miner> device(const char *address, std::vector<MinerPool> pools = {})
    {
        auto miner = deviceOf(scope.engine->settingsService, FirmwareVendorEnum::bitmain, address);
        // An empty list keeps the pools that deviceOf gave the device instead of clearing them.
        if (!pools.empty())
            miner->pools = std::move(pools);
        return miner;
    }
    // Goes from the slot's row to the named input and then to the line edit inside it, because the
    // same input names occur in several rows. A missing row gives null, but an existing row must
    // contain the input, as that result is used unchecked.
    QLineEdit *field(const char *slot, const char *input, const char *in = nullptr) const
    {
        QWidget *root = in ? window.dialog()->findChild<QWidget *>(QString::fromLatin1(in)) : window.dialog();
        QWidget *row = root->findChild<QWidget *>(QString::fromLatin1(slot));
        return row ? row->findChild<QWidget *>(QString::fromLatin1(input))->findChild<QLineEdit *>()
                   : nullptr;
    }
    // Sends key events instead of calling setText, so the dialog reacts as it does to a user.
    // Focusing this edit also takes the focus from the previous one, which ends the editing there.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // Selecting and deleting first makes the new text replace the old. It also makes an empty
        // text useful: keyClicks then sends nothing, and the Delete key alone leaves the field
        // empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    UiButton *button(const char *name) const { return window.inDialog(QString::fromLatin1(name)); }
    // Answers the question lying on top of another dialog and returns once it has closed, so that
    // the caller's next lookup does not hit it. An ASSERT that fails in here leaves only this
    // helper; the calling test goes on.
    void answer(bool confirm) const
    {
        ASSERT_TRUE(waitUntil([&] { return button("confirm") != nullptr; }));
        const auto routes = [&] { return window.window.findChildren<UiDialogRoute *>().size(); };
        // The count is taken before the click and only has to fall, not to reach zero, because the
        // dialog that asked may stay open below. With that dialog and the question open it is 2,
        // and declining brings it to 1.
        const auto open = routes();
        DialogWindow::click(button(confirm ? "confirm" : "decline"));
        ASSERT_TRUE(waitUntil([&] { return routes() < open; })) << "the question has gone";
    }
    // Reads the service anew on each call, so a waitUntil condition using it sees a store that
    // happens while it waits.
    static const NamedMap<PoolPreset> &storedPools() { return PresetsService::instance().presets().pools; }

    MinersListScope scope;
    DialogWindow window;
    std::shared_ptr<NetworkGroupController> group =
        MinersListScope::groupOf(Farm(QStringLiteral("Hall"), {}));
};

// Follows one device through the dialog: unchanged, half filled in, valid, saved. The future from
// showEditPoolsDialog delivers the task only after the click on save.
TEST_F(PoolDialogsTest, OneDevicesPoolsAreChangedOnlyOnceATextDiffersAndTheTaskComesBack)
{
    auto opened = MinersListDialogs::current().showEditPoolsDialog(
        nullptr, group, {device("10.31.1.1", {{"stratum+tcp://a:3333", "w", "x"}})});
    ASSERT_TRUE(window.dialog());
    EXPECT_EQ(field("pool-slot-1", "url")->text(), "stratum+tcp://a:3333");
    // The fields show the device's own pool, so there is no difference to save yet.
    EXPECT_FALSE(button("save")->isEnabled());
    EXPECT_FALSE(window.dialog()->findChild<QWidget *>("data-info")) << "no notice for one device";
    typeInto(field("pool-slot-2", "url"), "stratum+tcp://b:3333");
    EXPECT_TRUE(button("save")->isEnabled()) << "checked only once the input is left";
    // Moving the focus out of the URL field is what triggers the check of slot 2. Until then the
    // changed text alone had enabled the button.
    field("pool-slot-2", "worker")->setFocus();
    EXPECT_FALSE(button("save")->isEnabled()) << "a URL without a worker";
    typeInto(field("pool-slot-2", "worker"), "rig{ip4}");
    ASSERT_TRUE(button("save")->isEnabled()) << "the message goes as the worker is typed";
    EXPECT_TRUE(
        window.dialog()->findChild<QWidget *>("pool-slot-2")->findChild<QWidget *>("preview")->isVisible());
    // The previews under URL and worker leave the slot's fields aligned at the top.
    QApplication::processEvents();
    // Global coordinates make the inputs comparable although they have different parents.
    const auto top = [&](const char *input) {
        return field("pool-slot-2", input)->mapToGlobal(QPoint()).y();
    };
    EXPECT_EQ(top("password"), top("url"));
    EXPECT_EQ(top("worker"), top("url"));
    // The slots' buttons line up with the fields, as high as they are.
    for (const auto &[slot, name] : {std::pair{"pool-slot-1", "clear"}, std::pair{"pool-slot-2", "reset"}}) {
        // The untouched first slot, filled from the device, is checked by its clear button, and
        // the edited second slot by its reset button. The password's inner field serves as the
        // measure for both position and height.
        const QWidget *row = window.dialog()->findChild<QWidget *>(slot);
        const auto *fieldBox = row->findChild<QWidget *>("password")->findChild<UiInputField *>();
        const auto *slotButton = row->findChild<UiButton *>(name);
        ASSERT_TRUE(slotButton->isVisible()) << name;
        EXPECT_EQ(slotButton->mapToGlobal(QPoint()).y(), fieldBox->mapToGlobal(QPoint()).y()) << name;
        EXPECT_EQ(slotButton->height(), fieldBox->height()) << name;
    }
    DialogWindow::click(button("save"));
    const auto task = std::dynamic_pointer_cast<MultiTask>(await(std::move(opened)));
    ASSERT_TRUE(task);
    // The parameter is held as std::any, so the cast throws if the task carries another type than
    // PoolSlots. Index 1 is the second slot, and its worker must still contain {ip4} literally:
    // the placeholder is not filled in at this point.
    const auto sent = std::any_cast<PoolSlots>(task->tasks()[0]->param());
    EXPECT_EQ(sent[1], change(1, "stratum+tcp://b:3333", "rig{ip4}"));
}

// Two dialogs are stacked here: the pool dialog and, above it, the one that saves its content as a
// preset. Both have buttons of the same names, so it matters which one is on top at each click.
TEST_F(PoolDialogsTest, SavingThePoolsAsAPresetUpdatesTheLoadedOneWithoutAsking)
{
    PresetsService::instance().updatePoolPresets({{"A", poolPreset("A", {change(0, "ua", "wa")})}});
    // The controller is created by the test and handed to show, so the test can load presets and
    // read the chooser while the dialog is open. It has to outlive the dialog.
    EditPoolsDialogController controller(UiTheme::dark(1), {device("10.31.1.2"), device("10.31.1.3")}, group);
    auto opened = pool_change_dialog::show(nullptr, controller);
    ASSERT_TRUE(window.dialog());
    EXPECT_TRUE(window.dialog()->findChild<QWidget *>("data-info")) << "several devices start empty";
    EXPECT_FALSE(button("save-preset")->isEnabled()) << "the first pool is empty";
    // Loading by name fills the slot fields from the preset, and from then on a save can update A
    // instead of creating a new preset.
    controller.presetController().load("A");
    EXPECT_EQ(field("pool-slot-1", "url")->text(), "ua");
    typeInto(field("pool-slot-1", "worker"), "rig{nn}");
    DialogWindow::click(button("save-preset"));
    // The update card exists only in the upper dialog, so finding it shows that this dialog has
    // opened. From here on the lookups go to it.
    ASSERT_TRUE(waitUntil([&] { return window.inDialog<QWidget>("update-card") != nullptr; }));
    EXPECT_FALSE(window.dialog()->findChild<UiInput *>("preset-name")->isEnabled()) << "the update card";
    DialogWindow::click(window.inDialog<QWidget>("save-card"));
    EXPECT_TRUE(window.dialog()->findChild<UiInput *>("preset-name")->lineEdit()->hasFocus())
        << "a new preset's name takes the keyboard";
    // Going back to the update card makes the save overwrite A under its own name. Left on the
    // save card, it would be a save as a new preset.
    DialogWindow::click(window.inDialog<QWidget>("update-card"));
    DialogWindow::click(button("save")); // the edit preset dialog's own save
    ASSERT_TRUE(waitUntil([&] { return storedPools().at("A").data[0]->worker == "rig{nn}"; }));
    EXPECT_EQ(storedPools().size(), 1u) << "no override question for the loaded preset";
    EXPECT_EQ(controller.presetChooserInput().text(), "A");
    DialogWindow::click(button("cancel"));
    // Saving a preset does not count as saving the pools: the pool dialog was cancelled and gives
    // back no task.
    EXPECT_EQ(await(std::move(opened)), nullptr);
}

TEST_F(PoolDialogsTest, SavingThePoolsAsANewPresetAsksForItsNameWithTheKeyboardInIt)
{
    // Two devices make the dialog start with empty slots, so the pool typed below is its whole
    // content.
    EditPoolsDialogController controller(UiTheme::dark(1), {device("10.31.1.4"), device("10.31.1.5")}, group);
    auto opened = pool_change_dialog::show(nullptr, controller);
    ASSERT_TRUE(window.dialog());
    typeInto(field("pool-slot-1", "url"), "ud");
    typeInto(field("pool-slot-1", "worker"), "wd");
    DialogWindow::click(button("save-preset"));
    // The description field belongs to the preset dialog, so it tells that dialog apart from the
    // pool dialog underneath.
    ASSERT_TRUE(waitUntil([&] { return window.inDialog<QWidget>("preset-description") != nullptr; }));
    EXPECT_FALSE(window.inDialog<QWidget>("update-card")) << "no preset loaded";
    EXPECT_TRUE(waitUntil([&] {
        return window.dialog()->findChild<UiInput *>("preset-name")->lineEdit()->hasFocus();
    })) << "the name takes the keyboard";
    DialogWindow::click(button("cancel")); // the preset's
    // Both dialogs have a cancel button. Waiting until one route is left keeps the second click
    // from landing on the preset dialog while it is still closing.
    ASSERT_TRUE(waitUntil([&] { return window.window.findChildren<UiDialogRoute *>().size() == 1; }));
    DialogWindow::click(button("cancel")); // the pools'
    EXPECT_EQ(await(std::move(opened)), nullptr);
}

TEST_F(PoolDialogsTest, ANewPresetTakingAnotherPresetsNameIsStoredOnlyOnceConfirmed)
{
    PresetsService::instance().updatePoolPresets({{"B", poolPreset("B", {change(0, "ub", "wb")})}});
    // Declining comes first because it must leave the stored B with its URL ub, which the second
    // round then replaces with uc. In the other order the check for ub would fail.
    for (const bool confirm : {false, true}) {
        // No preset is passed, so the dialog creates one. The show function is the same as for the
        // pool dialog; the controller decides which of the two appears.
        EditPresetDialogController controller(UiTheme::dark(1), std::nullopt);
        auto opened = pool_change_dialog::show(nullptr, controller);
        ASSERT_TRUE(window.dialog());
        EXPECT_TRUE(waitUntil([&] {
            return window.dialog()->findChild<UiInput *>("preset-name")->lineEdit()->hasFocus();
        })) << "the name takes the keyboard";
        // The three slots are still empty here, and their clear buttons show nevertheless.
        for (auto *slot : {"pool-slot-1", "pool-slot-2", "pool-slot-3"})
            EXPECT_TRUE(
                window.dialog()->findChild<QWidget *>(slot)->findChild<QWidget *>("clear")->isVisible());
        EXPECT_FALSE(button("save")->isEnabled());
        typeInto(window.dialog()->findChild<UiInput *>("preset-name")->lineEdit(), "B");
        typeInto(field("pool-slot-1", "url"), "uc");
        typeInto(field("pool-slot-1", "worker"), "wc");
        EXPECT_TRUE(
            window.dialog()->findChild<QWidget *>("pool-slot-1")->findChild<QWidget *>("clear")->isVisible())
            << "a new preset's slots offer only the clear";
        DialogWindow::click(button("save"));
        answer(confirm);
        if (!confirm) {
            // Declining returns to the edit dialog with nothing stored. That dialog then has to be
            // cancelled, because otherwise the await below would have nothing to finish it.
            EXPECT_TRUE(window.dialogOpen());
            EXPECT_EQ(storedPools().at("B").data[0]->url, "ub");
            DialogWindow::click(button("cancel"));
        }
        await(std::move(opened));
    }
    EXPECT_EQ(storedPools().at("B").data[0]->url, "uc");
}

// Covers the ways into the edit dialog for filter presets: without a preset it saves the list's
// current filters, with one it edits or deletes that very preset.
TEST_F(PoolDialogsTest, TheEditPresetDialogRenamesInPlaceAndDeletesTheLoadedFilterPreset)
{
    auto &dialogs = MinersListDialogs::current();
    const auto list = scope.open(group);
    auto &presets = list->modifiersController().presetController();
    // A name not yet taken creates a preset and loads it. After the loop there are two, in this
    // order, and second is the loaded one, which the last check of this test depends on.
    for (const char *name : {"first", "second"}) {
        presets.nameInput().controller()->setText(QString::fromLatin1(name));
        presets.saveOrUpdate();
    }
    auto opened = dialogs.showEditPresetDialog(nullptr, presets, std::nullopt);
    ASSERT_TRUE(window.dialog());
    EXPECT_TRUE(window.inDialog<QWidget>("save-card")) << "cards with a loaded preset";
    DialogWindow::click(window.inDialog<QWidget>("save-card"));
    UiInput *name = window.dialog()->findChild<UiInput *>("preset-name");
    ASSERT_TRUE(name->isEnabled());
    // Only clears the field, as there are no characters to type after the Delete key.
    typeInto(name->lineEdit(), "");
    EXPECT_FALSE(button("save")->isEnabled()) << "an empty name";
    DialogWindow::click(button("cancel"));
    await(std::move(opened));

    opened = dialogs.showEditPresetDialog(nullptr, presets, presets.presets().at("first"));
    ASSERT_TRUE(window.dialog());
    EXPECT_FALSE(window.inDialog<QWidget>("save-card")) << "no cards for an existing preset";
    typeInto(window.dialog()->findChild<UiInput *>("preset-name")->lineEdit(), "renamed");
    DialogWindow::click(button("save"));
    await(std::move(opened));
    const auto &filters = PresetsService::instance().presets().filters;
    ASSERT_EQ(filters.size(), 2u);
    // The renamed preset is still the first entry, so a rename keeps the position and does not
    // remove and append.
    EXPECT_EQ(filters.begin()->first, "renamed");

    opened = dialogs.showEditPresetDialog(nullptr, presets, presets.presets().at("second"));
    ASSERT_TRUE(window.dialog());
    // Deleting from inside the dialog asks first; confirming closes the question and also finishes
    // the edit dialog, so no cancel is needed before the await.
    DialogWindow::click(button("delete"));
    answer(true);
    await(std::move(opened));
    EXPECT_EQ(PresetsService::instance().presets().filters.size(), 1u);
    EXPECT_FALSE(presets.selected()) << "the loaded preset was deleted";
}

// Deleting the ticked by keyboard leaves the keyboard on New preset, which takes the place of
// Delete selected.
TEST_F(PoolDialogsTest, TheCentreOffersANewPoolPresetOnlyWithoutTicksAndDeletesOnlyTheTicked)
{
    // Four presets, so that deleting the middle two, b and c, leaves one on either side and a
    // change of order would show.
    PresetsService::instance().updatePoolPresets(
        {{"a", poolPreset("a")}, {"b", poolPreset("b")}, {"c", poolPreset("c")}, {"d", poolPreset("d")}});
    auto opened = presets_center::showAndWait(nullptr);
    ASSERT_TRUE(window.dialog());
    // The page is looked up by its tab's name and the searches below start from it, because the
    // two tabs contain buttons with the same names.
    QWidget *pools = window.inDialog<QWidget>("page:presets_center_dialog.pools");
    ASSERT_TRUE(pools);
    const auto visible = [&](const char *name) {
        return pools->findChild<QWidget *>(QString::fromLatin1(name))->isVisible();
    };
    EXPECT_TRUE(visible("presets_center_dialog.new_preset"));
    // A click on a row ticks it. One tick is enough to swap the New preset button for the Delete
    // selected button.
    DialogWindow::click(pools->findChild<QWidget *>("preset:b"));
    EXPECT_FALSE(visible("presets_center_dialog.new_preset"));
    EXPECT_TRUE(visible("presets_center_dialog.delete_selected"));
    DialogWindow::click(pools->findChild<QWidget *>("preset:c"));
    auto *deleteTicked = pools->findChild<UiButton *>("presets_center_dialog.delete_selected");
    // The focus is given as if by Tab and the button is pressed by Return, so this goes the
    // keyboard's way, on which the focus check at the end of this part depends.
    deleteTicked->setFocus(Qt::TabFocusReason);
    QTest::keyClick(deleteTicked, Qt::Key_Return);
    answer(true);
    // The question closing does not yet mean the deletion has been stored, hence the wait before
    // the entries are read.
    ASSERT_TRUE(waitUntil([&] { return storedPools().size() == 2; }));
    EXPECT_EQ(storedPools().begin()->first, "a") << "only the ticked ones go";
    EXPECT_EQ(std::next(storedPools().begin())->first, "d") << "the rest keep their order";
    EXPECT_TRUE(visible("presets_center_dialog.new_preset"));
    EXPECT_TRUE(pools->findChild<QWidget *>("presets_center_dialog.new_preset")->hasFocus());

    // No filter presets were stored in this test, so this tab shows its empty state. Its Delete
    // selected button stays visible but disabled, unlike on the pools tab, where it gives way to
    // New preset.
    DialogWindow::click(window.inDialog("presets_center_dialog.filters"));
    QWidget *filters = window.inDialog<QWidget>("page:presets_center_dialog.filters");
    ASSERT_TRUE(filters);
    EXPECT_TRUE(filters->findChild<QWidget *>("presets-empty")->isVisible());
    auto *deleteSelected = filters->findChild<UiButton *>("presets_center_dialog.delete_selected");
    EXPECT_TRUE(deleteSelected->isVisible());
    EXPECT_FALSE(deleteSelected->isEnabled());
    DialogWindow::click(filters->findChild<UiButton *>("common.select_all"));
    EXPECT_FALSE(deleteSelected->isEnabled()) << "select all on an empty tab selects nothing";
    QTest::keyClick(window.dialog(), Qt::Key_Escape);
    await(std::move(opened));
}

// Presets are one thing: what the centre deletes, with Ctrl held, is gone at once from the open
// device list and pool change dialog, and their next saves do not write it back to the file.
TEST_F(PoolDialogsTest, PresetsDeletedInTheCentreStayGoneWhenTheOpenListAndPoolDialogSave)
{
    const auto list = scope.open(group);
    auto &filters = list->modifiersController().presetController();
    // Saved last, the preset named loaded is the list's selected one when the centre deletes it.
    // The one named gone is deleted without being selected.
    for (const char *name : {"kept", "gone", "loaded"}) {
        filters.nameInput().controller()->setText(QString::fromLatin1(name));
        filters.saveOrUpdate();
    }
    // One preset for each case: keep survives, drop is deleted through its row's menu while loaded
    // in the pool dialog, and ticked goes through Delete selected.
    PresetsService::instance().updatePoolPresets(
        {{"keep", poolPreset("keep")}, {"drop", poolPreset("drop")}, {"ticked", poolPreset("ticked")}});
    EditPoolsDialogController pools(UiTheme::dark(1), {device("10.31.1.6"), device("10.31.1.7")}, group);
    auto poolDialog = pool_change_dialog::show(nullptr, pools);
    ASSERT_TRUE(window.dialog());
    pools.presetController().load("drop");
    // Replaces the source of the keyboard modifiers for the whole program, not only for this
    // dialog, so it has to be taken back once the deletions are done.
    keyboard_modifiers::setSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });

    DialogWindow::click(button("manage-presets"));
    QWidget *page = nullptr;
    // The lambda assigns and tests in one step: page stays null until the centre has opened over
    // the pool dialog, and holds the found page when the wait ends.
    ASSERT_TRUE(
        waitUntil([&] { return (page = window.inDialog<QWidget>("page:presets_center_dialog.pools")); }));
    // Captures page by reference, so the same helper works on the filters tab once page has been
    // pointed there. The row is looked up by name on each call, and no pointer to it is kept
    // across a deletion.
    const auto deleteByMenu = [&](const char *preset) {
        QWidget *row = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return (row = page->findChild<QWidget *>(QStringLiteral("preset:") + preset)); }));
        auto *menu = row->findChild<UiMenuButton *>("row-menu");
        menu->controller()->show();
        ASSERT_TRUE(menu->popover()->isOpen());
        QTest::mouseClick(menu->popover()->menu()->findChild<UiMenuListItem *>("common.delete"),
                          Qt::LeftButton);
        answer(true); // asked although Ctrl is held
    };
    deleteByMenu("drop");
    DialogWindow::click(page->findChild<QWidget *>("preset:ticked"));
    DialogWindow::click(page->findChild<UiButton *>("presets_center_dialog.delete_selected"));
    answer(true);
    DialogWindow::click(window.inDialog("presets_center_dialog.filters"));
    // Page still holds the pools page at this point; the lookup has to replace it before the
    // helper is used for filter presets.
    ASSERT_TRUE(
        waitUntil([&] { return (page = window.inDialog<QWidget>("page:presets_center_dialog.filters")); }));
    deleteByMenu("gone");
    deleteByMenu("loaded");
    keyboard_modifiers::setSource(nullptr);
    QTest::keyClick(window.dialog(), Qt::Key_Escape);
    // One remaining route means that the centre has closed and the pool dialog is on top again, as
    // the cancel click further down requires.
    ASSERT_TRUE(waitUntil([&] { return window.window.findChildren<UiDialogRoute *>().size() == 1; }));

    // Takes either kind of preset map and keeps its order, so the comparisons check the order as
    // well as the names.
    const auto names = [](const auto &presets) {
        QStringList listed;
        for (const auto &entry : presets)
            listed << entry.first;
        return listed;
    };
    EXPECT_EQ(names(pools.presetController().presets()), QStringList{"keep"}) << "the pool dialog sees it";
    EXPECT_EQ(pools.presetChooserInput().text(), "") << "its loaded preset was deleted";
    EXPECT_EQ(names(filters.presets()), QStringList{"kept"}) << "the list sees it";
    EXPECT_FALSE(list->modifiersController().currentPreset()) << "its selected preset was deleted";

    // The new saves are the real test: a controller still holding an old copy of the presets would
    // now write the deleted ones back together with its new one.
    pools.presetController().nameInput().controller()->setText("fresh");
    pools.presetController().saveOrUpdate();
    filters.nameInput().controller()->setText("newer");
    filters.saveOrUpdate();
    DialogWindow::click(button("cancel"));
    await(std::move(poolDialog));
    // Writing to disk may still be pending after a save, so the flush has to finish before the
    // file is read directly.
    await(StorageService::flush());
    QFile file(StorageService::dataFilePath(StorageFile::presets));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json stored = Json::parse(file.readAll().toStdString());
    const auto keys = [](const Json &object) {
        QStringList listed;
        for (const auto &[key, value] : object.items())
            listed << QString::fromStdString(key);
        return listed;
    };
    // By the alphabet fresh would come before keep, so this also requires the file to keep the
    // order in which the presets were added.
    EXPECT_EQ(keys(stored.at("pools")), (QStringList{"keep", "fresh"}));
    EXPECT_EQ(keys(stored.at("filters")), (QStringList{"kept", "newer"}));
}

// Works on the tab's controller alone, without a window. The callback stands in for the store: it
// counts its calls and accepts each one.
TEST(PresetCenterTab, TicksFollowTheirPresetsThroughDeletionsAndOutsideEdits)
{
    NamedMap<PoolPreset> stored{{"a", poolPreset("a")}, {"b", poolPreset("b")}, {"c", poolPreset("c")}};
    int stores = 0;
    PresetCenterTabController<PoolPreset> tab(
        stored,
        [&](const NamedMap<PoolPreset> &) {
            ++stores;
            return true;
        },
        true);
    tab.selectAll();
    EXPECT_FALSE(tab.showsNewPreset());
    // The first store. Ticks go by name: after a is gone, b and c remain ticked although both have
    // moved up a row.
    tab.deletePreset(stored.at("a"));
    EXPECT_EQ(tab.selectedNames(), (QStringList{"b", "c"})) << "the ticks stay on their rows";
    // The test's own map still contains a, as the tab's deletion did not touch it. After these two
    // lines it holds a, b and d, as if edited elsewhere.
    stored.erase("c");
    stored["d"] = poolPreset("d");
    // Replacing the presets brings a back and adds d, both without ticks, and drops c together
    // with its tick. Only b is left ticked, and the store is not called.
    tab.presetController().replacePresets(stored);
    EXPECT_EQ(tab.selectedNames(), QStringList{"b"}) << "a preset gone meanwhile is no longer ticked";
    tab.bunchDelete();
    // Deleting the ticked b from a, b and d leaves a and d.
    EXPECT_EQ(tab.presets().size(), 2u);
    EXPECT_EQ(stores, 2) << "one store per delete";
    EXPECT_TRUE(tab.showsNewPreset());
    tab.presetController().nameInput().controller()->setText("new");
    // The name new belongs to no preset and none is passed to be updated, so this would be a
    // creation, which this controller rejects by throwing.
    EXPECT_THROW(tab.presetController().saveOrUpdate(), std::logic_error) << "no creation here";
}

// A store that refuses (the presets file takes no change) leaves the presets, the loaded preset
// and the ticks as they were, whatever the edit.
TEST(PresetCenterTab, AnEditTheStoreRefusesChangesNothing)
{
    const NamedMap<PoolPreset> stored{{"a", poolPreset("a")}, {"b", poolPreset("b")}};
    PresetCenterTabController<PoolPreset> tab(
        stored, [](const NamedMap<PoolPreset> &) { return false; }, true);
    PresetController<PoolPreset> &presets = tab.presetController();
    // Loading and ticking a gives the refused edits something to lose: the list, the loaded preset
    // and the ticks could each change if a step were applied before the store had agreed.
    presets.load("a");
    tab.toggle("a");
    // Three different edits are refused in turn: a single deletion, the deletion of the ticked and
    // a rename. The state is compared once at the end, so a change left behind by one of them
    // would show there.
    tab.deletePreset(stored.at("a"));
    tab.bunchDelete();
    presets.nameInput().controller()->setText("renamed");
    EXPECT_FALSE(presets.saveOrUpdate(stored.at("a")));
    EXPECT_TRUE(tab.presets() == stored);
    EXPECT_TRUE(presets.selected() == stored.at("a"));
    EXPECT_EQ(tab.selectedNames(), QStringList{"a"});
}

} // namespace
