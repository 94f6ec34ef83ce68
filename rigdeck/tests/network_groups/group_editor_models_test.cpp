// The models behind the group editor and the screen's dialogs: range rows, the editor, the
// time-outs and unlock editors, the commands palette's filter, the autoscan choice and the
// export columns.

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/localization/translator.h"
#include "groups_scope.h"
#include "screens/common/dialogs/edit_group/edit_group_dialog_controller.h"
#include "screens/common/dialogs/export_device_fields_dialog/export_device_fields.h"
#include "screens/network_groups_screen/dialogs/autoscan_options_dialog/autoscan_option_dialog_controller.h"
#include "screens/network_groups_screen/dialogs/groups_commands_dialog/groups_commands_dialog_controller.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::farmOf;
using testing_support::GroupsScope;
using testing_support::namesOf;

namespace {

IpAddressRange rangeOf(const char *start, const char *end)
{
    return IpAddressRange(DeviceIpAddress::fromAddress(QString::fromLatin1(start)),
                          DeviceIpAddress::fromAddress(QString::fromLatin1(end)));
}

// Fills the boxes from left to right through their text controllers, as an edit would. A list
// shorter than the row clears the remaining boxes, because value(i) yields an empty string past
// its end. It does not validate, so callers that expect an error message must call validate()
// afterwards.
void type(AppRangeController &row, const QStringList &boxes)
{
    for (int i = 0; i < AppRangeController::boxCount; ++i)
        row.controllers()[size_t(i)]->controller()->setText(boxes.value(i));
}

// Reads what the user would see, which can differ from range(): a stored range may hold more than
// the boxes can show.
QStringList boxesOf(const AppRangeController &row)
{
    QStringList texts;
    for (const auto *box : row.controllers())
        texts.append(box->text());
    return texts;
}

// Turns a missing range into "none", so one expected column in a table covers both outcomes and a
// failure prints readable text.
QString textOf(const std::optional<IpAddressRange> &range)
{
    return range ? range->start().toString() + QStringLiteral("..") + range->end().toString()
                 : QStringLiteral("none");
}

} // namespace

TEST(RangeRowTest, TheBoxesMakeTheRangeOfTheRowsShape)
{
    // A length of 0 goes with "none" and is not compared, since there is then no range to measure.
    struct Case {
        bool portRow;
        QStringList boxes;
        const char *expected;
        qint64 length;
    };
    // Boxes 0 to 3 hold the start address. In an IP row, box 4 is the third octet of the end,
    // taken from the start when blank, and box 5 is the last octet. So 1.5 to 2.9 under 10.0 spans
    // 256 + 4 steps, 261 addresses with both ends counted. In a port row the last two boxes are
    // ports: 80 to 90 is 11. A blank last box makes the end equal to the start.
    const Case cases[] = {
        {false, {"10", "0", "1", "5", "", "9"}, "10.0.1.5..10.0.1.9", 5},
        {false, {"10", "0", "1", "5", "2", "9"}, "10.0.1.5..10.0.2.9", 261},
        {false, {"10", "0", "1", "5", "2", ""}, "10.0.1.5..10.0.1.5", 1},
        {false, {"10", "0", "1", "", "", "9"}, "none", 0},
        {true, {"10", "0", "0", "5", "80", "90"}, "10.0.0.5:80..10.0.0.5:90", 11},
        {true, {"10", "0", "0", "5", "80", ""}, "10.0.0.5:80..10.0.0.5:80", 1},
    };
    for (const Case &c : cases) {
        // The cast gives both arms of the conditional a common type; pointers to two different
        // derived classes have none of their own.
        std::unique_ptr<AppRangeController> row(
            c.portRow ? static_cast<AppRangeController *>(new AppPortRangeInputController)
                      : new AppIpRangeInputController);
        type(*row, c.boxes);
        row->validate();
        EXPECT_EQ(textOf(row->range()), QString::fromLatin1(c.expected)) << c.boxes.join(',').toStdString();
        if (row->range()) {
            EXPECT_EQ(row->range()->length(), c.length);
        }
    }
}

TEST(RangeRowTest, ABadBoxOrAReversedRangeShowsWhyAndHoldsNoRange)
{
    AppIpRangeInputController row;
    type(row, {"10", "0", "1", "9", "", "5"});
    row.validate();
    EXPECT_FALSE(row.range());
    EXPECT_EQ(row.errorText(), i18n::tr(QStringLiteral("validation.farm.ip_range_reverse")));
    EXPECT_TRUE(row.hasError());

    // A box's validate() returns the error, or nothing when the text is accepted. It is asked
    // directly here, so the state of the other boxes does not matter. 65535 is the highest port
    // there is and must pass.
    auto *octet = row.controllers()[0];
    octet->controller()->setText(QStringLiteral("300"));
    EXPECT_TRUE(octet->validate().has_value());
    AppPortRangeInputController ports;
    ports.controllers()[4]->controller()->setText(QStringLiteral("70000"));
    EXPECT_TRUE(ports.controllers()[4]->validate().has_value());
    ports.controllers()[4]->controller()->setText(QStringLiteral("65535"));
    EXPECT_FALSE(ports.controllers()[4]->validate().has_value());
}

// filterEdit takes the box index, its present text and the proposed text. It returns the text the
// box should take, or nullopt when the edit must not reach the box because the row deals with the
// paste itself.
TEST(RangeRowTest, ARangePastedIntoAnEmptyBoxFillsTheRow)
{
    AppIpRangeInputController row;
    // Pasting into box 2 shows that the range is laid out from box 0 wherever the paste lands, and
    // that the leading "ip: " is skipped.
    EXPECT_EQ(row.filterEdit(2, QString(), QStringLiteral("ip: 10.0.0.1-50")), std::nullopt);
    // The boxes are read only after the event loop has had time to run, as the return value of
    // filterEdit says nothing about when they are filled.
    testing_support::spin(10ms);
    EXPECT_EQ(boxesOf(row), (QStringList{"10", "0", "0", "1", "", "50"}));
    ASSERT_TRUE(row.range()); // made at once, as typing would
    // From .1 to .50 with both ends counted. Box 4 stayed blank because the end shares the third
    // octet of the start.
    EXPECT_EQ(row.range()->length(), 50);

    // A paste over a box's text is read too, never cut to what fits the box.
    EXPECT_EQ(row.filterEdit(0, QStringLiteral("1"), QStringLiteral("10.0.0.1-50")), std::nullopt);
    // A short paste is typed when it is digits that fit the box; anything else makes no range
    // and says so.
    EXPECT_EQ(row.filterEdit(0, QString(), QStringLiteral("12")), QStringLiteral("12"));
    // The first two hold more than digits; "1234" is all digits but too long for an octet. The row
    // is reused, so waiting for just any message would be met by the one left from the previous
    // pass. Waiting for the pasted text at its start proves that the message belongs to this
    // paste.
    for (const char *pasted : {"1.2-3", "abc12x3456", "1234"}) {
        EXPECT_EQ(row.filterEdit(0, QString(), QString::fromLatin1(pasted)), std::nullopt) << pasted;
        ASSERT_TRUE(testing_support::waitUntil([&] {
            return row.errorText().value_or(QString()).startsWith(QString::fromLatin1(pasted) +
                                                                  QStringLiteral(" is no range"));
        })) << pasted;
    }
}

// A pasted text that holds an address but no range the row can hold leaves the boxes empty and
// says why under the row: nothing of it is read as another range.
TEST(RangeRowTest, APasteTheRowCannotHoldIsRefusedWithAMessage)
{
    // Builds the expected message with the translator. The reason is itself a translation key, so
    // it is translated first and then inserted into the outer text. It is left out for messages
    // that name no reason.
    const auto message = [](const char *key, const char *text, const char *reason = nullptr) {
        Translator::NamedArgs args{{QStringLiteral("text"), QString::fromLatin1(text)}};
        if (reason)
            args[QStringLiteral("reason")] = i18n::tr(QString::fromLatin1(reason));
        return i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.") + QLatin1String(key),
                        args);
    };
    struct Case {
        bool portRow;
        const char *pasted;
        QString message;
    };
    const Case cases[] = {
        {false, "198.18.0.0-198.19.134.159", message("paste_beyond_ip_row", "198.18.0.0-198.19.134.159")},
        {false, "10.0.0.1:4028-4030", message("paste_beyond_ip_row", "10.0.0.1:4028-4030")},
        {false, "127.143.1.0/24",
         message("paste_not_read", "127.143.1.0/24", "validation.farm.unknown_notation")},
        {false, "10.0.0.9-1", message("paste_not_read", "10.0.0.9-1", "validation.farm.ip_range_reverse")},
        {false, "10.0.0.1, 10.0.0.5", message("paste_several", "10.0.0.1, 10.0.0.5")},
        // What the command line and the import refuse, a paste refuses too.
        {false, "10.0.0.1 - 10.0.0.50",
         message("paste_not_read", "10.0.0.1 - 10.0.0.50", "validation.farm.range_with_spaces")},
        {false, "ip:127.0.0.1",
         message("paste_not_read", "ip:127.0.0.1", "validation.farm.unknown_notation")},
        {true, "10.0.0.1-50", message("paste_beyond_port_row", "10.0.0.1-50")},
    };
    for (const Case &c : cases) {
        // A new row for each case leaves no message behind from the previous one, so waiting for
        // any message at all is enough below.
        std::unique_ptr<AppRangeController> row(
            c.portRow ? static_cast<AppRangeController *>(new AppPortRangeInputController)
                      : new AppIpRangeInputController);
        EXPECT_EQ(row->filterEdit(0, QString(), QString::fromLatin1(c.pasted)), std::nullopt) << c.pasted;
        ASSERT_TRUE(testing_support::waitUntil([&] { return row->errorText().has_value(); })) << c.pasted;
        EXPECT_EQ(row->errorText(), c.message) << c.pasted;
        EXPECT_TRUE(row->isEmpty()) << c.pasted;
        EXPECT_FALSE(row->range()) << c.pasted;
    }
    // The comparisons above pass both sides through the translator and would still agree if a key
    // were missing. This checks the actual wording once, including that the pasted text was
    // inserted.
    EXPECT_TRUE(message("paste_beyond_ip_row", "198.18.0.0-198.19.134.159")
                    .startsWith(QStringLiteral("198.18.0.0-198.19.134.159 does not fit")));
}

TEST(RangeRowTest, RenamingAStoredRangeKeepsItUntilABoxIsEdited)
{
    // Built from a range, the row keeps that range beside the boxes. Reading the boxes back here
    // would shrink it to 10.0.0.1..10.0.0.5 and lose everything up to 10.1.0.5.
    AppIpRangeInputController row(rangeOf("10.0.0.1", "10.1.0.5"));
    EXPECT_EQ(boxesOf(row), (QStringList{"10", "0", "0", "1", "", "5"})); // the boxes cannot show 10.1
    // The name and the switch are changed on the kept range, without making it anew from the
    // boxes.
    row.setRangeName(QStringLiteral("left"));
    row.setEnabled(false);
    EXPECT_EQ(textOf(row.range()), QStringLiteral("10.0.0.1..10.1.0.5"));
    EXPECT_EQ(row.range()->name(), QStringLiteral("left"));
    EXPECT_FALSE(row.range()->isEnabled());

    row.controllers()[5]->controller()->setText(QStringLiteral("6"));
    row.validate();
    EXPECT_EQ(textOf(row.range()), QStringLiteral("10.0.0.1..10.0.0.6"));
    EXPECT_EQ(row.range()->name(), QStringLiteral("left"));
}

TEST(RangeRowTest, TheRangeFollowsEachKeystrokeAndSaysWhyOnlyOnceValidated)
{
    AppIpRangeInputController row;
    struct Step {
        int box;
        const char *text;
        const char *range;
    };
    // The steps build on one another in a single row, so their order matters. Each text is the
    // whole content of the box after the edit, not a character added to it: box 5 goes from "5" to
    // "50".
    const Step steps[] = {
        {0, "10", "none"},
        {1, "0", "none"},
        {2, "1", "none"},
        {3, "9", "10.0.1.9..10.0.1.9"}, // a whole start is one address
        {5, "5", "none"},               // reversed: no range, and no message while typing
        {5, "50", "10.0.1.9..10.0.1.50"},
    };
    for (const Step &step : steps) {
        row.controllers()[size_t(step.box)]->controller()->setText(QString::fromLatin1(step.text));
        EXPECT_EQ(textOf(row.range()), QString::fromLatin1(step.range)) << step.box << ": " << step.text;
        EXPECT_FALSE(row.errorText());
    }
    // Reversed again, as in the fifth step, but now followed by validate(), which is what brings
    // the message out.
    row.controllers()[5]->controller()->setText(QStringLiteral("5"));
    row.validate(); // the focus left the row
    EXPECT_EQ(row.errorText(), i18n::tr(QStringLiteral("validation.farm.ip_range_reverse")));
    // No validate() is needed here: 9 to 9 is a range of one address, and making it removes the
    // message at once.
    row.controllers()[5]->controller()->setText(QStringLiteral("9"));
    EXPECT_FALSE(row.errorText()) << "a range made clears it";
}

// Gives each test its own scope and a group list loaded from stored farms. The scope is a member,
// so it outlives the lists and editors that a test body creates as locals.
class GroupEditorTest : public testing::Test {
protected:
    // The farms must be stored before the list is made, because the list takes its groups from the
    // store. Tests then address them by index in the order given here.
    std::unique_ptr<NetworkGroupListController> listOf(const QList<Farm> &farms)
    {
        GroupsScope::storeFarms(farms);
        return scope.makeList();
    }

    GroupsScope scope;
};

// isValid() decides whether saving is enabled and looks at the rows; validate() runs when saving
// and checks the name too. A new group starts with one empty row and is therefore not valid at
// first.
TEST_F(GroupEditorTest, ANewGroupNeedsAValidRowToEnableSavingAndANameToSave)
{
    const auto list = listOf({farmOf(QStringLiteral("Rack"), "198.18.1.1", "198.18.1.2", false)});
    // The first argument chooses the mode: nullopt starts a new group, a list with one group edits
    // it, and a list with several merges them.
    EditRangeGroupController editor(std::nullopt, *list, {});
    ASSERT_EQ(editor.ipRangeControllers().size(), 1u);
    EXPECT_FALSE(editor.isValid());

    type(*editor.ipRangeControllers()[0], {"198", "18", "2", "1", "", "3"});
    EXPECT_TRUE(editor.isValid()) << "saving follows the boxes, the focus still in them";
    EXPECT_FALSE(editor.validate());
    EXPECT_EQ(editor.nameController().error(), i18n::tr(QStringLiteral("validation.empty")));

    editor.nameController().controller()->setText(QStringLiteral("RACK"));
    EXPECT_FALSE(editor.validate()); // taken, in any letter case
    editor.nameController().controller()->setText(QStringLiteral("Row 2"));
    ASSERT_TRUE(editor.validate());
    const auto farm = editor.getUpdatedValue();
    ASSERT_TRUE(farm);
    EXPECT_EQ(farm->length(), 3);
    // With no unlock settings of its own, the group still stores one entry, the one for the
    // unknown vendor. Time-outs have no such entry and stay absent.
    EXPECT_EQ(farm->unlockSettings()->minersUnlock.size(), 1u);
    EXPECT_FALSE(farm->timeoutSettings());

    // "Save and scan": added first, then scanned once although its autoscan is off.
    await(editor.apply(*farm));
    // A new group goes to the front of the list, so index 0 is the new one from here on.
    EXPECT_EQ(namesOf(list->model()), (QStringList{"Row 2", "Rack"}));
    // The scan finishes some time after apply, and the summary is empty until then. The count of 3
    // matches the three addresses typed, and the switch must still be off afterwards.
    ASSERT_TRUE(scope.runUntil([&] { return list->model()[0]->summary().has_value(); }));
    EXPECT_EQ(list->model()[0]->summary()->deviceCount, 3);
    EXPECT_FALSE(list->model()[0]->enabled());
}

TEST_F(GroupEditorTest, AnEditedGroupKeepsItsNameCaseFreeItsTotalsAndItsSwitch)
{
    // Two ranges of different kinds, an own time-out and autoscan switched on, so that a save
    // which drops one of them shows up below.
    Farm rack(QStringLiteral("Rack"),
              {rangeOf("10.0.0.1", "10.0.0.9"), rangeOf("10.0.1.1:80", "10.0.1.1:90")},
              {.timeoutSettings = NetworkTimeoutSettings{.receive = 7.0}, .autoscanEnabled = true});
    const auto list = listOf({rack, farmOf(QStringLiteral("Other"), "198.18.1.1", "198.18.1.2", false)});
    const auto group = list->model()[0];
    // Gives the group totals to lose: without a summary, the comparison after saving would hold
    // for two absent values.
    group->setSummary(DevicesSummary::empty());
    EditRangeGroupController editor(NetworkGroupList{group}, *list, {});

    EXPECT_TRUE(editor.isValid());
    ASSERT_EQ(editor.ipRangeControllers().size(), 2u);
    // The kind of row follows the stored range: one with ports gets a port row, since an IP row
    // could not show them.
    EXPECT_TRUE(dynamic_cast<AppPortRangeInputController *>(editor.ipRangeControllers()[1]));
    EXPECT_TRUE(editor.networkTimeoutsController().isEnabled());
    // The check for taken names leaves out the group being edited, so a change of letter case
    // alone is accepted. The name of another group is still refused in any case.
    editor.nameController().controller()->setText(QStringLiteral("rack"));
    EXPECT_TRUE(editor.validate());
    editor.nameController().controller()->setText(QStringLiteral("OTHER"));
    EXPECT_FALSE(editor.validate());
    editor.nameController().controller()->setText(QStringLiteral("rack"));

    const auto farm = editor.getUpdatedValue();
    ASSERT_TRUE(farm);
    await(editor.apply(*farm));
    const Farm saved = list->model()[0]->model();
    EXPECT_EQ(saved.name(), QStringLiteral("rack"));
    EXPECT_TRUE(saved.autoscanEnabled());
    EXPECT_EQ(saved.summary(), group->summary());
    EXPECT_EQ(saved.timeoutSettings()->receive, 7.0);
    // Compared with the farm as first built: saving a new name must leave the addresses as they
    // were.
    EXPECT_EQ(saved.compareAddresses(rack), 0);
}

// The group's own time-outs follow the rule of the settings: none longer than the application's
// task time-out. The input says why, and the group is not saved with it.
TEST_F(GroupEditorTest, ATimeOutLongerThanTheTaskTimeOutIsRefusedSayingWhy)
{
    // The limit is saved before the editor exists, so the editor works with 600 s and not with the
    // default.
    AppSettings settings = scope.engine->settingsService->settings();
    settings.isolates.isolateTaskTimeout = 600.0;
    scope.engine->settingsService->saveSettings(settings);
    const auto list = listOf({Farm(QStringLiteral("Rack"), {rangeOf("10.0.0.1", "10.0.0.9")},
                                   {.timeoutSettings = NetworkTimeoutSettings{.receive = 7.0}})});
    EditRangeGroupController editor(NetworkGroupList{list->model()[0]}, *list, {});
    UiInputController &receive = editor.networkTimeoutsController().input(&NetworkTimeoutSettings::receive);

    receive.controller()->setText(QStringLiteral("600.5"));
    EXPECT_FALSE(editor.validate()) << "refused when saved at once";
    EXPECT_EQ(
        receive.error(),
        QStringLiteral("The value must not exceed the task time-out of the advanced settings, 600.0 s"));
    // Unlike a missing name, a refused time-out also turns off saving itself.
    EXPECT_FALSE(editor.isValid());

    // The limit is inclusive: 600 passes where 600.5 did not.
    receive.controller()->setText(QStringLiteral("600"));
    ASSERT_TRUE(editor.validate());
    await(editor.apply(*editor.getUpdatedValue()));
    EXPECT_EQ(list->model()[0]->model().timeoutSettings()->receive, 600.0);

    // Switched off, the group's own time-outs are no longer its: nothing to refuse.
    EditRangeGroupController again(NetworkGroupList{list->model()[0]}, *list, {});
    again.networkTimeoutsController()
        .input(&NetworkTimeoutSettings::send)
        .controller()
        ->setText(QStringLiteral("61"));
    again.networkTimeoutsController().isEnabledSubject().add(false);
    EXPECT_TRUE(again.validate());
}

TEST_F(GroupEditorTest, AMergeTakesEveryRangeAndRemovesTheSourcesOnlyWhenAsked)
{
    const auto list = listOf({farmOf(QStringLiteral("A"), "10.0.0.1", "10.0.0.2", false),
                              farmOf(QStringLiteral("B"), "10.0.1.1", "10.0.1.2", false),
                              farmOf(QStringLiteral("C"), "10.0.2.1", "10.0.2.2", false)});
    // Sources are given out of list order on purpose. The rows follow the order of the sources, so
    // the first row is that of C, 10.0.2.1..10.0.2.2.
    const NetworkGroupList sources{list->model()[2], list->model()[0]};
    EditRangeGroupController editor(sources, *list, {});
    ASSERT_EQ(editor.ipRangeControllers().size(), 2u);
    EXPECT_EQ(textOf(editor.ipRangeControllers()[0]->range()), QStringLiteral("10.0.2.1..10.0.2.2"));
    // In a merge the sources count as taken names too, unlike the edited group's own name in an
    // edit.
    editor.nameController().controller()->setText(QStringLiteral("A")); // a source's name is taken
    EXPECT_FALSE(editor.validate());
    editor.nameController().controller()->setText(QStringLiteral("All"));
    // Without this the source groups would stay. With it, A and C go and B, which was not a
    // source, remains.
    editor.keepGroupsSubject().add(false);
    ASSERT_TRUE(editor.validate());
    await(editor.apply(*editor.getUpdatedValue()));
    EXPECT_EQ(namesOf(list->model()), (QStringList{"All", "B"}));
    // Two groups are removed, but the environment is asked just once.
    EXPECT_EQ(scope.environment->asked.size(), 1u);

    // An empty list still means a merge, not a new group: there is no starting row, and with no
    // row to fail the editor counts as valid.
    EditRangeGroupController none(NetworkGroupList{}, *list, {});
    EXPECT_EQ(none.mode(), EditRangeGroupController::Mode::merge);
    EXPECT_TRUE(none.ipRangeControllers().empty());
    EXPECT_TRUE(none.isValid());
}

TEST(AssumedRangesTest, OneNetworkPerAddressOfTheHost)
{
    const auto ranges = EditRangeGroupController::assumedRanges(
        {QHostAddress("192.168.7.20"), QHostAddress("192.168.7.33"), QHostAddress("127.0.0.1"),
         QHostAddress("169.254.3.4"), QHostAddress("fe80::1"), QHostAddress("10.2.3.4")});
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges[0].toString(), QStringLiteral("192.168.7.0-255"));
    EXPECT_EQ(ranges[1].length(), 256);
}

TEST(TimeoutsEditorTest, DefaultsShowUntilAGroupHasItsOwn)
{
    SettingsNetworkTimeoutsController none(std::nullopt);
    QStringList texts;
    // The texts come in the order of fields, which differs from the order of the members in
    // NetworkTimeoutSettings: the file time-out of 500 stands last here.
    for (const auto field : SettingsNetworkTimeoutsController::fields)
        texts.append(none.input(field).text());
    EXPECT_EQ(texts, (QStringList{"10.0", "30.0", "120.0", "15.0", "500.0"}));
    // The inputs show the defaults, but they are not saved: with the override off the result is
    // empty.
    EXPECT_FALSE(none.isEnabled());
    EXPECT_FALSE(none.getUpdatedValue());

    // Errors count only with the override on.
    auto &receive = none.input(&NetworkTimeoutSettings::receive);
    struct Case {
        const char *text;
        QString message;
    };
    const Case cases[] = {
        {"0.05", i18n::tr("validation.min_value_limit", {{"min_value", "0.10"}})},
        {"", i18n::tr("validation.empty")},
        {"1.2.3", i18n::tr("validation.invalid_num")},
    };
    for (const Case &c : cases) {
        receive.controller()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(receive.validate(), c.message) << c.text;
        EXPECT_FALSE(none.hasError());
    }
    // The last text entered, "1.2.3", is still in the input, so switching the override on makes
    // the existing error count without another edit.
    none.isEnabledSubject().add(true);
    EXPECT_TRUE(none.hasError());

    SettingsNetworkTimeoutsController partial(NetworkTimeoutSettings{.send = 2.5});
    EXPECT_EQ(partial.input(&NetworkTimeoutSettings::send).text(), QStringLiteral("2.5"));
    const auto updated = partial.getUpdatedValue();
    // Once a group has its own time-outs, the result is complete: the one that was set, 2.5, is
    // kept, and the absent ones are filled with the defaults shown in the inputs.
    EXPECT_EQ(updated, (NetworkTimeoutSettings{.detectConnection = 10.0,
                                               .updateConnection = 30.0,
                                               .sendFile = 500.0,
                                               .send = 2.5,
                                               .receive = 15.0}));
}

// The unknown vendor has no controller among the methods. Its entry comes from a separate switch,
// which is why it is present even when every vendor is off.
TEST(UnlockEditorTest, TheResultHoldsTheSwitchedOnVendorsAndAlwaysTheUnknownOne)
{
    SettingsUnlockController none(std::nullopt);
    EXPECT_FALSE(none.isCustomUnlockSubject().value());
    std::vector<FirmwareVendorEnum> order;
    for (const auto &[vendor, controller] : none.methodControllers())
        order.push_back(vendor);
    using V = FirmwareVendorEnum;
    EXPECT_EQ(order, (std::vector{V::kelvo, V::bitmain, V::canaan, V::microBt, V::luxor, V::braiins,
                                  V::auradine, V::mock}));
    EXPECT_EQ(none.getUpdatedValue(),
              (UnlockSettings{.minersUnlock = {{V::unknown, UnlockMethod::doNotDiscover()}},
                              .restoreCvitekFirmware = true}));

    // An entry for the unknown vendor alone does not make the settings custom, even with no method
    // in it.
    SettingsUnlockController onlyUnknown(UnlockSettings{.minersUnlock = {{V::unknown, std::nullopt}}});
    EXPECT_FALSE(onlyUnknown.isCustomUnlockSubject().value());

    // The defaults come back whole, an absent login as "".
    SettingsUnlockController defaults(UnlockSettings::defaults());
    const UnlockSettings same = defaults.getUpdatedValue();
    EXPECT_EQ(same.minersUnlock.size(), UnlockSettings::defaults().minersUnlock.size());
    EXPECT_EQ(same.minersUnlock.at(V::kelvo)->login, QString());
    EXPECT_EQ(same.minersUnlock.at(V::bitmain), UnlockSettings::defaults().minersUnlock.at(V::bitmain));
    EXPECT_EQ(same.minersUnlock.at(V::mock)->type, UnlockTypeEnum::password);

    // A vendor switched off falls back to the application's; a login typed before apiKey stays.
    defaults.methodController(V::bitmain).isEnabledSubject().add(false);
    // The login is typed before the type changes, so this shows that changing the type does not
    // clear what the other inputs hold.
    auto &kelvo = defaults.methodController(V::kelvo);
    kelvo.loginController().controller()->setText(QStringLiteral("me"));
    kelvo.typeSubject().add(UnlockTypeEnum::apiKey);
    EXPECT_EQ(kelvo.typeController().text(), i18n::tr("enum.unlock_type_enum.apiKey"));
    // The switch chooses between two methods for unknown devices: doNotDiscover when they are
    // skipped, as in the first case above, and doNotUnlock when they are not.
    defaults.skipUnknownSubject().add(false);
    const UnlockSettings edited = defaults.getUpdatedValue();
    EXPECT_FALSE(edited.minersUnlock.contains(V::bitmain));
    EXPECT_EQ(edited.minersUnlock.at(V::kelvo)->login, QStringLiteral("me"));
    EXPECT_EQ(edited.minersUnlock.at(V::unknown), UnlockMethod::doNotUnlock());

    // Switching off custom unlocking drops the vendors from the result whatever their own switches
    // say, which leaves the unknown one.
    defaults.isCustomUnlockSubject().add(false);
    EXPECT_EQ(defaults.getUpdatedValue().minersUnlock.size(), 1u);
}

TEST(UnlockEditorTest, PasswordsThatStillOpenADeviceStayWhateverPasswordIsTyped)
{
    using V = FirmwareVendorEnum;
    const auto device = [](const char *address) {
        return DeviceIpAddress::fromAddress(QString::fromLatin1(address));
    };
    // "old" still opens 10.0.0.2; "older" was kept by an earlier version, nothing known of it.
    UnlockMethod given(UnlockTypeEnum::password, QStringLiteral("older"));
    given = given.withPasswordChangedTo(QStringLiteral("old"), {device("10.0.0.2")})
                .withPasswordChangedTo(QStringLiteral("new"), {device("10.0.0.1")});
    SettingsUnlockController editor(UnlockSettings{.minersUnlock = {{V::kelvo, given}}});
    auto &kelvo = editor.methodController(V::kelvo);
    EXPECT_EQ(kelvo.getUpdatedValue()->passwordsToTry(device("10.0.0.9")),
              (std::vector<QString>{"new", "old", "older"}));

    // Typing a password makes it current and moves "new" to the former ones. "older" falls out, as
    // no device is known to need it.
    kelvo.passwordController().controller()->setText(QStringLiteral("typed"));
    EXPECT_EQ(kelvo.getUpdatedValue()->passwordsToTry(device("10.0.0.9")),
              (std::vector<QString>{"typed", "new", "old"}));
    kelvo.passwordController().controller()->setText(QStringLiteral("old"));
    EXPECT_EQ(kelvo.getUpdatedValue()->passwordsToTry(device("10.0.0.1")),
              (std::vector<QString>{"new", "old"}));
    // Former passwords belong to the password type; with an API key there is nothing to fall back
    // on, so none are kept.
    kelvo.typeSubject().add(UnlockTypeEnum::apiKey);
    EXPECT_TRUE(kelvo.getUpdatedValue()->formerPasswords.empty());
}

TEST_F(GroupEditorTest, ThePaletteFiltersBySectionNameAndDescription)
{
    const auto list = listOf({farmOf(QStringLiteral("A"), "10.0.0.1", "10.0.0.2", false)});
    GroupsCommandsDialogController palette(*list, {});
    // Reads the filtered result afresh on each call and flattens the sections. Only the last part
    // of each dotted key is kept, so the table does not depend on the sections' key prefixes.
    auto commandsOf = [&] {
        QStringList names;
        for (const auto &[section, commands] : palette.filteredCommands())
            for (const auto &command : commands)
                names.append(command.name.section('.', -1));
        return names;
    };
    struct Case {
        const char *filter;
        QStringList expected;
    };
    // The cases match on different texts: "OPERATIONS" on a section, which brings in its commands
    // and ignores letter case, "selected" on descriptions, and "remove" on a name. An empty filter
    // keeps all six commands, in the order shown.
    const Case cases[] = {
        {"", {"autoscan_name", "import_name", "export_name", "merge_name", "reset_name", "remove_name"}},
        {"OPERATIONS", {"import_name", "export_name", "merge_name"}},
        {"selected", {"export_name", "merge_name", "reset_name", "remove_name"}},
        {"remove", {"remove_name"}},
        {"zzz", {}},
    };
    for (const Case &c : cases) {
        palette.filterController().controller()->setText(QString::fromLatin1(c.filter));
        EXPECT_EQ(commandsOf(), c.expected) << c.filter;
    }
    EXPECT_TRUE(palette.selectedGroups().empty());
}

TEST_F(GroupEditorTest, AutoscanChoicesSwitchTheGroupsAndTheWarningNeedsMinusOne)
{
    const auto list = listOf({farmOf(QStringLiteral("A"), "198.18.1.1", "198.18.1.2", false),
                              farmOf(QStringLiteral("B"), "198.18.2.1", "198.18.2.2", false)});
    // The choice starts as on, before the user has touched the dialog.
    EXPECT_TRUE(AutoscanOptionDialogController().chosen.value());
    applyAutoscan(list->model(), true);
    EXPECT_TRUE(list->model()[0]->enabled() && list->model()[1]->enabled());

    // The warning looks at the current constants when called, so this check must come before
    // setCurrent below. There, a refresh interval of -1 makes the warning appear.
    EXPECT_FALSE(AutoscanOptionDialogController::showsDisabledWarning());
    UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>(
        UiDialogConstants::Values{.groupStatisticRefreshIntervalSeconds = -1}));
    EXPECT_TRUE(AutoscanOptionDialogController::showsDisabledWarning());
}

TEST(ExportFieldsTest, NothingVisibleNothingToExport)
{
    const auto columns = DeviceColumnsConfiguration::getDefaults();
    export_device_fields::setAllVisible(*columns, false);
    EXPECT_FALSE(export_device_fields::canExport(*columns));
    // One visible column is enough to allow an export.
    columns->setFieldVisibility(MinerFieldEnum::model, true);
    EXPECT_TRUE(export_device_fields::canExport(*columns));
    export_device_fields::setAllVisible(*columns, true);
    // Hiding and showing change a flag and neither drop nor add columns.
    EXPECT_EQ(columns->model().size(), DeviceColumnsConfiguration::defaultColumns().size());
    EXPECT_TRUE(
        std::all_of(columns->model().begin(), columns->model().end(), [](auto &c) { return c.isVisible; }));
    // Moves a column first so that the reset has something to undo. The comparison of the lists
    // depends on order as well as content.
    columns->onReorder(0, 3);
    columns->resetToDefault();
    EXPECT_EQ(columns->model(), DeviceColumnsConfiguration::defaultColumns());
}
