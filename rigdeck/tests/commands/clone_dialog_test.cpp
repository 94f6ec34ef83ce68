// The choice of settings to clone, on a copy of the source's tree: nothing opens without a
// source and its tree, the save button follows the choice, a mixed section ticks whole, and of
// the two trees exactly the one left behind is disposed (the copy when cancelled, the old tree
// when kept, the copy when the source changed meanwhile).

#include "commands_scope.h"
#include "screens/common/widgets/app_error_widget.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/dialogs/select_setting_dialog/select_clone_settings_dialog.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "window_fixture.h"

#include <gmock/gmock.h>

using testing_support::await;
using testing_support::DialogWindow;
using testing_support::MinersListScope;
using testing_support::waitUntil;

namespace {

// Opens the dialog that picks which settings to clone and checks which of two trees survives it.
// leaf and tree build a small tree, the fixture opens a list of two devices and takes the first
// row's as source, and the tests hand both to the list's cloning controller. Each test then starts
// the dialog, clicks its widgets by object name and awaits the task last. A pointer to the tree
// held before opening lets the tests compare it with what the controller holds afterwards.
CloningSettingsItem leaf(const char *path, const char *title, const char *value)
{
    return std::make_shared<CloningSettingsItemController>(
        QStringList{QString::fromLatin1(path)}, QString::fromLatin1(title),
        CloningSettingsItemOptions{.value = QString::fromLatin1(value)});
}

// A cooling section of two settings beside the preset.
CloningSettingsItem tree()
{
    // The section itself isn't counted by selectedCount: the whole tree gives 3, two fan settings
    // and the preset.
    auto cooling = std::make_shared<CloningSettingsItemController>(
        QStringList{QStringLiteral("miner.cooling")}, QStringLiteral("clone_settings.titles.cooling"),
        CloningSettingsItemOptions{
            .subControllers = {
                leaf("miner.cooling.fan_min_count", "clone_settings.titles.min_fans", "4"),
                leaf("miner.cooling.fan_min_duty", "clone_settings.titles.min_fan_duty", "10")}});
    // The order counts: the cooling section is child 0 and the preset child 1, which the cancel
    // test reaches by index.
    return std::make_shared<CloningSettingsItemController>(
        QStringList{QString()}, QStringLiteral("clone_settings.titles.empty"),
        CloningSettingsItemOptions{
            .subControllers = {cooling,
                               leaf("miner.overclock.preset", "clone_settings.titles.preset", "3250")}});
}

class CloneDialogTest : public testing::Test {
protected:
    CloneDialogTest()
    {
        list = scope.open(MinersListScope::groupOf(
            testing_support::farmOf(QStringLiteral("clones"), "198.18.66.1", "198.18.66.2")));
        // An EXPECT, as googletest's ASSERT macros can't be used in a constructor. The rows have
        // to be there before the front one is taken.
        EXPECT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 2; }));
        source = list->row(list->filteredOrdered().front());
    }
    ~CloneDialogTest() override
    {
        // Disposed while the scope still stands; the members are destroyed only after this body,
        // the scope last.
        list->dispose();
        scope.flushFrames();
    }

    CloningController &cloning() { return list->cloningController(); }
    QCoro::Task<void> open()
    {
        return MinersListDialogs::current().showSelectCloneSettingsDialog(nullptr, *list);
    }
    UiCheckbox *box(UiDialogRoute *dialog, const char *path)
    {
        // The name has to match whole, so "miner.cooling" finds the section's row and not that of
        // a setting below it. A path without a row gives null.
        auto *row = dialog->findChild<QWidget *>(QString::fromLatin1(path));
        return row ? row->findChild<UiCheckbox *>() : nullptr;
    }

    MinersListScope scope;
    DialogWindow window;
    std::unique_ptr<MinerListController> list;
    std::shared_ptr<MinerController> source;
};

} // namespace

TEST_F(CloneDialogTest, OpensOnlyWithASourceAndItsTreeAndKeepsTheEditedCopyInItsPlace)
{
    await(open());
    cloning().setCloningSettings(tree());
    await(open());
    EXPECT_FALSE(window.dialogOpen()) << "no source";

    cloning().updateModel(source);
    // Keeps the tree alive after the dialog has replaced it, so that isDisposed can still be
    // asked.
    const CloningSettingsItem live = cloning().cloningSettings().value();
    // A QCoro task runs at once up to its first wait, so the dialog is already up; awaiting it
    // here would block before the clicks that end it.
    auto opened = open();
    UiDialogRoute *dialog = window.dialog();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->findChild<AppErrorWidget *>());
    auto *save = dialog->findChild<UiButton *>(QStringLiteral("save"));
    EXPECT_TRUE(save->isEnabled());

    DialogWindow::click(dialog->findChild<UiButton *>(QStringLiteral("deselect-all")));
    EXPECT_FALSE(save->isEnabled()) << "nothing chosen";
    DialogWindow::click(box(dialog, "miner.cooling.fan_min_count"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(box(dialog, "miner.cooling")->value(), std::nullopt) << "mixed";
    // Ticks both fan settings while the preset stays off from deselect-all, hence the 2 selected
    // in the kept tree.
    DialogWindow::click(box(dialog, "miner.cooling"));
    EXPECT_EQ(box(dialog, "miner.cooling")->value(), true) << "a mixed section ticks whole";
    EXPECT_EQ(live->selectedCount(), 3) << "the live tree is untouched meanwhile";

    DialogWindow::click(save);
    await(std::move(opened));
    const CloningSettingsItem kept = cloning().cloningSettings().value();
    EXPECT_NE(kept, live);
    EXPECT_EQ(kept->selectedCount(), 2);
    EXPECT_TRUE(live->isDisposed());
    EXPECT_FALSE(kept->isDisposed());
}

TEST_F(CloneDialogTest, ACancelledChoiceOrOneWhoseSourceChangedDisposesTheCopyOnly)
{
    cloning().updateModel(source);
    cloning().setCloningSettings(tree());
    const CloningSettingsItem live = cloning().cloningSettings().value();
    // Leaves 2 of 3 selected. Select-all in the dialog makes it 3 in the copy, so a copy sharing
    // state with this tree would show in the last count.
    live->subControllers()[1]->setSelected(false);
    for (const char *ending : {"cancel", "source changed"}) {
        auto opened = open();
        UiDialogRoute *dialog = window.dialog();
        ASSERT_TRUE(dialog);
        DialogWindow::click(dialog->findChild<UiButton *>(QStringLiteral("select-all")));
        CloningSettingsItem published = live;
        if (QByteArray(ending) == "cancel") {
            DialogWindow::click(dialog->findChild<UiButton *>(QStringLiteral("cancel")));
        } else {
            // Another tree is published while the dialog is open, so the save that follows has to
            // leave this one in place.
            published = tree();
            cloning().setCloningSettings(published);
            DialogWindow::click(dialog->findChild<UiButton *>(QStringLiteral("save")));
        }
        await(std::move(opened));
        EXPECT_EQ(cloning().cloningSettings().value(), published) << ending;
        EXPECT_FALSE(published->isDisposed()) << ending;
        // Holds in the second round too: setCloningSettings replaces the earlier tree without
        // disposing it.
        EXPECT_FALSE(live->isDisposed()) << ending;
    }
    EXPECT_EQ(live->selectedCount(), 2) << "the choice stays as it was";
}
