// The group editor's views under the keyboard and the pointer: a range row's boxes as an
// address is typed into them, the dialog's name field, save button and Tab order, and the
// groups' palette that opens it.

#include "app_infrastructure/localization/translator.h"
#include "groups_scope.h"
#include "navigation/app_navigator.h"
#include "screens/common/dialogs/edit_group/app_range_input/app_range_input.h"
#include "screens/common/dialogs/edit_group/edit_group.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_commands_dialog.h"
#include "screens/network_groups_screen/dialogs/groups_commands_dialog/groups_commands_dialog.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <gmock/gmock.h>

using testing_support::farmOf;
using testing_support::GroupsScope;
using testing_support::namesOf;
using testing_support::waitUntil;

namespace {

// Keys go where the focus is, as they do from a keyboard, each handled before the next; or, as
// a busy machine delivers them, one after the other with nothing else handled between them.
void typeAtFocus(const QString &keys, bool inOneBatch = false)
{
    for (const QChar key : keys) {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "at " << QString(key).toStdString();
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        if (!inOneBatch)
            QApplication::processEvents();
    }
}

// The row's view alone in `window`, shown.
AppRangeInput *showRow(QWidget &window, AppRangeController &row)
{
    new UiThemeProvider(&window, UiTheme::dark(1));
    auto *input = new AppRangeInput(row, &window);
    window.resize(600, 120);
    input->resize(window.size());
    window.show();
    return input;
}

QStringList boxTexts(const AppRangeInput &input)
{
    QStringList texts;
    for (int box = 0; box < AppRangeController::boxCount; ++box)
        texts.append(input.box(box)->lineEdit()->text());
    return texts;
}

class RangeInputTest : public testing::Test {
protected:
    void show(AppRangeController &row)
    {
        input = showRow(window, row);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QStringList shown() const { return boxTexts(*input); }

    QString endPrefix() const
    {
        return input->findChild<UiText *>(QStringLiteral("end-octet1"))->text() + QLatin1Char('.') +
               input->findChild<UiText *>(QStringLiteral("end-octet2"))->text();
    }

    QWidget window;
    AppRangeInput *input = nullptr;
};

TEST_F(RangeInputTest, ATypedRangeMovesAlongTheBoxesAndLeavesNoSeparatorInThem)
{
    AppIpRangeInputController row;
    show(row);
    EXPECT_EQ(endPrefix(), QStringLiteral("--.--"));
    for (const char *fixed : {"end-octet1", "end-octet2"}) { // room for an octet, not just the dashes
        const UiText *octet = input->findChild<UiText *>(QLatin1String(fixed));
        const QFont digits = UiTheme::dark(1)->textStyles().value18().font(1);
        EXPECT_GE(octet->width(), QFontMetricsF(digits).horizontalAdvance(QStringLiteral("255")) - 1)
            << fixed;
    }
    input->box(0)->lineEdit()->setFocus();
    typeAtFocus(QStringLiteral("192.168.1.10-1.50"));
    const QStringList expected{"192", "168", "1", "10", "1", "50"};
    EXPECT_EQ(shown(), expected);
    ASSERT_TRUE(row.range()) << "made as typed, the focus still in the row";
    EXPECT_EQ(row.range()->length(), 41);
    for (int box = 0; box < AppRangeController::boxCount; ++box)
        EXPECT_EQ(row.controllers()[size_t(box)]->text(), expected[box]) << box;
    // The end's fixed network follows the start's.
    EXPECT_EQ(endPrefix(), QStringLiteral("192.168"));

    input->box(3)->lineEdit()->setFocus();
    input->box(3)->lineEdit()->clearFocus();
    QApplication::processEvents();
    ASSERT_TRUE(row.range());
    EXPECT_EQ(row.range()->length(), 41);
}

// Typed, a row reads its text as the same text pasted: a separator moves to the box the text
// goes on in ("-" to the end's last box, each '.' there taking the end's group before it into
// the box before it), and a key that makes no range of the text is refused under the row with
// the text named, the keys after it taken by no box.
TEST(RangeInputTypingTest, ATypedRangeReadsAsTheSameTextPastedOrIsRefused)
{
    const struct {
        bool portRow;
        const char *typed;
        QStringList boxes;
        int length;          // 0: no range
        const char *refusal; // a part of the message under the row once the focus left it
    } cases[] = {
        {false, "127.162.1.1-5", {"127", "162", "1", "1", "", "5"}, 5, nullptr},
        {false, "127.142.1.1-2.5", {"127", "142", "1", "1", "2", "5"}, 261, nullptr},
        {false, "10.0.100.200-250", {"10", "0", "100", "200", "", "250"}, 51, nullptr},
        {false, "127.150.0.1-127.150.0.30", {"127", "150", "0", "1", "0", "30"}, 30, nullptr},
        {false, "127.150.0.1-150.2.30", {"127", "150", "0", "1", "2", "30"}, 542, nullptr},
        {false, "10.0.0.1-10.0.200.9", {"10", "0", "0", "1", "200", "9"}, 51209, nullptr},
        {true, "10.0.0.5:80-90", {"10", "0", "0", "5", "80", "90"}, 11, nullptr},
        {false, "10.0.100.200-9", {"10", "0", "100", "200", "", "9"}, 0, "The range ends before it starts"},
        {false,
         "127.150.0.1-10.0.0.5",
         {"127", "150", "0", "1", "10", "0"},
         0,
         "127.150.0.1-10.0. does not end"},
        {false, "127.150.0.1-127.151.0.30", {"127", "150", "0", "1", "151", "0"}, 0, "127.150.x.x"},
        {false, "127.150.0.1-151.0.30", {"127", "150", "0", "1", "151", "0"}, 0, "127.150.x.x"},
        {false, "127.150.0.1-127.0.30", {"127", "150", "0", "1", "0", "30"}, 0, "127.150.0.1-127.0.30 does"},
        {false, "127.142.1.1--90", {"127", "142", "1", "1", "", ""}, 0, "127.142.1.1-- is no range"},
        {false, "127.162.1-3.1-254", {"127", "162", "1", "", "", ""}, 0, "127.162.1- is no range"},
        {false, "10.0.0.1.5", {"10", "0", "0", "1", "", ""}, 0, "10.0.0.1. is no range"},
        {false, "10.0.0.2549", {"10", "0", "0", "254", "", ""}, 0, "10.0.0.2549 is no range"},
        {false, "10.0.0.1:80", {"10", "0", "0", "1", "", ""}, 0, "10.0.0.1: is no range"},
        {false, "10.0.0.1e3", {"10", "0", "0", "1", "", ""}, 0, "10.0.0.1e is no range"},
        {false, "10.0.0.1-10.0.0.5.6", {"10", "0", "0", "1", "0", "5"}, 0, "10.0.0.1-10.0.0.5. is no range"},
        {true, "10.0.0.5-9", {"10", "0", "0", "5", "", ""}, 0, "10.0.0.5- is no range"},
    };
    for (const bool inOneBatch : {false, true})
        for (const auto &typedCase : cases) {
            std::unique_ptr<AppRangeController> row(
                typedCase.portRow ? static_cast<AppRangeController *>(new AppPortRangeInputController)
                                  : new AppIpRangeInputController);
            QWidget window;
            AppRangeInput *input = showRow(window, *row);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            input->box(0)->lineEdit()->setFocus();
            typeAtFocus(QString::fromLatin1(typedCase.typed), inOneBatch);
            EXPECT_EQ(boxTexts(*input), typedCase.boxes)
                << typedCase.typed << (inOneBatch ? " in one batch" : "");
            // As typed, and again once the focus has left the row.
            for (const bool left : {false, true}) {
                if (QWidget *focused = QApplication::focusWidget(); left && focused)
                    focused->clearFocus();
                QApplication::processEvents();
                if (typedCase.length == 0) {
                    EXPECT_FALSE(row->range()) << typedCase.typed;
                    if (left) {
                        EXPECT_THAT(row->errorText().value_or(QString()).toStdString(),
                                    testing::HasSubstr(typedCase.refusal))
                            << typedCase.typed;
                    }
                } else {
                    ASSERT_TRUE(row->range()) << typedCase.typed;
                    EXPECT_EQ(row->range()->length(), typedCase.length) << typedCase.typed;
                    EXPECT_FALSE(row->errorText()) << typedCase.typed;
                }
            }
        }
}

TEST_F(RangeInputTest, ARefusedEndTakesKeysAgainOnceShortened)
{
    AppIpRangeInputController row;
    show(row);
    input->box(0)->lineEdit()->setFocus();
    typeAtFocus(QStringLiteral("127.150.0.1-10.0.0.5"));
    ASSERT_FALSE(row.range());
    // Emptying the last box steps back into the one before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), input->box(4)->lineEdit());
    typeAtFocus(QStringLiteral(".30"));
    EXPECT_EQ(shown(), (QStringList{"127", "150", "0", "1", "10", "30"}));
    ASSERT_TRUE(row.range());
    EXPECT_EQ(row.range()->end().address(), QStringLiteral("127.150.10.30"));
    EXPECT_FALSE(row.errorText());
}

// A box reached by Tab or by the separator typed in the box before has its text selected:
// what is typed replaces it.
TEST_F(RangeInputTest, TypingOverAStoredRowReplacesEachBoxItReaches)
{
    AppIpRangeInputController row(IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("10.20.0.1")),
                                                 DeviceIpAddress::fromAddress(QStringLiteral("10.20.0.9"))));
    show(row);
    input->box(0)->lineEdit()->setFocus();
    input->box(0)->lineEdit()->selectAll();
    typeAtFocus(QStringLiteral("10.21.1.2"));
    EXPECT_EQ(shown(), (QStringList{"10", "21", "1", "2", "", "9"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), input->box(5)->lineEdit());
    typeAtFocus(QStringLiteral("7"));
    EXPECT_EQ(shown(), (QStringList{"10", "21", "1", "2", "", "7"}));
    ASSERT_TRUE(row.range());
    EXPECT_EQ(row.range()->length(), 6);
}

// A whole range typed over a stored one whose first part has three digits: the full box moves
// on, and the '.' after it leaves the next box's selected text to be typed over.
TEST_F(RangeInputTest, AWholeRangeTypedOverAStoredOneReplacesIt)
{
    AppIpRangeInputController row(
        IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("127.162.1.1")),
                       DeviceIpAddress::fromAddress(QStringLiteral("127.162.1.9"))));
    show(row);
    input->box(0)->lineEdit()->setFocus();
    input->box(0)->lineEdit()->selectAll();
    typeAtFocus(QStringLiteral("127.161.1.1-127.161.7.3"));
    EXPECT_EQ(shown(), (QStringList{"127", "161", "1", "1", "7", "3"}));
    ASSERT_TRUE(row.range());
    EXPECT_EQ(row.range()->start().toString(), QStringLiteral("127.161.1.1"));
    EXPECT_EQ(row.range()->end().toString(), QStringLiteral("127.161.7.3"));
}

// A whole address pasted into the end takes its last two octets when it is in the start's
// network and is refused otherwise; pasted into the start it replaces the start alone.
TEST(RangeInputPasteTest, AWholeAddressPastedIntoTheEndOrTheStartIsReadAsThatAddress)
{
    const struct {
        int box;
        const char *pasted;
        QStringList boxes;
        bool refused;
    } cases[] = {
        {4, "127.150.0.30", {"127", "150", "0", "1", "0", "30"}, false},
        {5, "127.150.2.30", {"127", "150", "0", "1", "2", "30"}, false},
        {4, "10.0.0.30", {"127", "150", "0", "1", "", "9"}, true},
        {0, "127.150.0.5", {"127", "150", "0", "5", "", "9"}, false},
    };
    for (const auto &pasteCase : cases) {
        AppIpRangeInputController row(
            IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("127.150.0.1")),
                           DeviceIpAddress::fromAddress(QStringLiteral("127.150.0.9"))));
        QWidget window;
        AppRangeInput *input = showRow(window, row);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QLineEdit *box = input->box(pasteCase.box)->lineEdit();
        box->setFocus();
        box->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(pasteCase.pasted));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        const QStringList boxes = boxTexts(*input);
        EXPECT_EQ(boxes, pasteCase.boxes) << pasteCase.pasted;
        EXPECT_EQ(row.errorText().has_value(), pasteCase.refused) << pasteCase.pasted;
    }
}

TEST_F(RangeInputTest, AStoredRowShowsItsEndsNetworkUntilTheStartIsRetyped)
{
    AppIpRangeInputController row(IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("10.20.0.1")),
                                                 DeviceIpAddress::fromAddress(QStringLiteral("10.20.0.9"))));
    show(row);
    EXPECT_EQ(endPrefix(), QStringLiteral("10.20"));
    input->box(1)->lineEdit()->setFocus();
    input->box(1)->lineEdit()->selectAll();
    typeAtFocus(QStringLiteral("7"));
    EXPECT_EQ(endPrefix(), QStringLiteral("10.7"));
    QTest::keyClick(input->box(1)->lineEdit(), Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(endPrefix(), QStringLiteral("10.20")) << "an empty box shows the stored end's octet";
}

// The editor opened as the screen opens it, over a window of its own.
class GroupEditorDialogTest : public testing::Test {
protected:
    GroupEditorDialogTest()
    {
        GroupsScope::storeFarms({farmOf(QStringLiteral("A"), "10.0.0.1", "10.0.0.2"),
                                 farmOf(QStringLiteral("B"), "10.0.1.1", "10.0.1.2")});
        list = scope.makeList();
        new UiThemeProvider(&window, UiTheme::dark(1));
        window.resize(1280, 832);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Opens the editor and waits for the end of its opening transition.
    QCoro::Task<void> open(std::optional<NetworkGroupList> sources)
    {
        auto dialog = showEditGroupDialog(*list, std::move(sources), &window);
        EXPECT_TRUE(waitUntil([&] {
            auto *route = window.findChild<UiDialogRoute *>();
            return route && route->transitionValue() == 1 && name() && name()->isVisible();
        }));
        QApplication::processEvents();
        return dialog;
    }

    UiInput *name() const { return window.findChild<UiInput *>(QStringLiteral("group-name")); }
    UiButton *save() const { return window.findChild<UiButton *>(QStringLiteral("save-group")); }
    std::optional<QString> nameMessage() const { return name()->controller()->error(); }

    GroupsScope scope;
    std::unique_ptr<NetworkGroupListController> list;
    QWidget window;
};

TEST_F(GroupEditorDialogTest, TheNameSpeaksOnlyOnceEditedOrLeftAndMergeFollowsIt)
{
    auto dialog = open(NetworkGroupList{list->model()[0], list->model()[1]});
    EXPECT_TRUE(name()->lineEdit()->hasFocus());
    EXPECT_EQ(nameMessage(), std::nullopt);
    EXPECT_TRUE(save()->isEnabled()) << "both groups' ranges are valid; the name is checked on saving";

    typeAtFocus(QStringLiteral("a"));
    EXPECT_EQ(nameMessage(), i18n::tr(QStringLiteral("validation.not_in_list")));
    EXPECT_FALSE(save()->isEnabled());
    typeAtFocus(QStringLiteral("ll"));
    EXPECT_EQ(nameMessage(), std::nullopt);
    EXPECT_TRUE(save()->isEnabled());

    QTest::mouseClick(save(), Qt::LeftButton);
    testing_support::await(std::move(dialog));
    EXPECT_EQ(namesOf(list->model()), (QStringList{"all", "A", "B"}));
}

TEST_F(GroupEditorDialogTest, ANewGroupOpensQuietAndShowsTheNamesMessageWhenLeft)
{
    auto dialog = open(std::nullopt);
    EXPECT_EQ(nameMessage(), std::nullopt);
    EXPECT_FALSE(save()->isEnabled()) << "its one row is empty";
    QTest::keyClick(name()->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(nameMessage(), i18n::tr(QStringLiteral("validation.empty")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    testing_support::await(std::move(dialog));
    EXPECT_EQ(list->model().size(), 2u);
}

// Tab goes from the description straight to the first address box; the row's own controls
// (its checkbox, title and menu) come after its boxes.
TEST_F(GroupEditorDialogTest, TabGoesFromTheDescriptionToTheFirstAddressBox)
{
    auto dialog = open(std::nullopt);
    auto *description = window.findChild<UiInput *>(QStringLiteral("group-description"));
    ASSERT_TRUE(description);
    description->lineEdit()->setFocus();
    QTest::keyClick(description->lineEdit(), Qt::Key_Tab);
    auto *row = window.findChild<AppRangeInput *>();
    ASSERT_TRUE(row);
    EXPECT_EQ(QApplication::focusWidget(), row->box(0)->lineEdit())
        << QApplication::focusWidget()->metaObject()->className() << " "
        << QApplication::focusWidget()->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    testing_support::await(std::move(dialog));
}

// The palette's search keeps the keyboard: the arrows move the highlight over the commands and
// Enter runs the highlighted one.
TEST_F(GroupEditorDialogTest, ThePalettesArrowsMoveTheHighlightAndEnterRunsItsCommand)
{
    // The merge opens its editor over the application's navigator.
    auto *navigator = new AppNavigator(&window);
    navigator->resize(window.size());
    navigator->show();
    RigdeckApp::saveNavigatorState(navigator);
    const auto forget = qScopeGuard([] { RigdeckApp::saveNavigatorState(nullptr); });
    list->changeAllRangesSelectionStates(true);
    auto palette = showGroupsCommandsDialog(*list, &window);
    QLineEdit *search = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto *body = window.findChild<AppCommandsDialog *>();
        search = body ? body->input()->lineEdit() : nullptr;
        return search && search->hasFocus();
    }));
    const auto highlighted = [&] {
        QStringList names;
        for (const UiMenuListItem *row : window.findChildren<UiMenuListItem *>())
            if (row->isHighlighted())
                names.append(row->objectName().section('.', -1));
        return names;
    };
    EXPECT_EQ(highlighted(), QStringList{"autoscan_name"});
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(search, key);
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(highlighted(), QStringList{"merge_name"});
    QTest::keyClick(search, Qt::Key_Return);
    // The merge opens the editor over what the palette left.
    EXPECT_TRUE(
        waitUntil([&] { return name() && name()->isVisible() && !window.findChild<AppCommandsDialog *>(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    testing_support::await(std::move(palette));
}

} // namespace
