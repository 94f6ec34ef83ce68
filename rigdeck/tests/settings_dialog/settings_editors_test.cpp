// The settings dialog's editors without their views: which texts each number input takes and
// what it says first about the others, the records they give back, and the appearance tab's
// live theme, scale and language.

#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/preference_store.h"
#include "app_infrastructure/theme_helper.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "screens/common/controllers/settings_dialog_controller.h"
#include "screens/common/dialogs/settings_dialog/settings_appearance_view.h"
#include "screens/common/dialogs/settings_dialog/settings_logs_view.h"
#include "scripted_file_dialogs.h"
#include "shell_scope.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_list_item.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gmock/gmock.h>

using testing_support::waitUntil;

namespace {

// The key is read as Latin-1, so keys must stay plain ASCII. The text is looked up on each call
// and so follows a change of language made by a test.
QString tr(const char *key, const Translator::NamedArgs &args = {})
{
    return i18n::tr(QString::fromLatin1(key), args);
}

// The object names of a choice menu's rows, in order.
QStringList rowNames(QWidget *menu)
{
    // The names are read before the menu is deleted. This function takes the menu over, so a
    // caller must not touch it afterwards.
    QStringList names;
    for (const auto *row : menu->findChildren<UiMenuListItem *>())
        names << row->objectName();
    delete menu;
    return names;
}

// A window with a theme, the dialog's context, over the temporary folders of the shell.
class SettingsEditorsTest : public testing::Test {
protected:
    // The provider is made with the window as its parent, and the window deletes it.
    SettingsEditorsTest() { new UiThemeProvider(&window, UiTheme::dark(1)); }
    // The translator is one object for the whole process, and a test here leaves it in Russian.
    // Going back to English keeps that from reaching the next test.
    ~SettingsEditorsTest() override { Translator::instance().setLanguage(QStringLiteral("en")); }

    // Asks the provider each time, so a test sees the theme in force now and not the one set in
    // the constructor.
    UiThemePtr windowTheme() const { return UiThemeProvider::of(&window)->theme(); }

    // Declared before the window, so it is set up first and taken down last.
    testing_support::ShellScope scope;
    QWidget window;
};

// Each case puts a text into an input and compares what validate() returns: the message of the
// first rule broken, or nothing when the text is accepted.
TEST_F(SettingsEditorsTest, EngineInputsTakeTheirRangesAndShowTheFirstRuleATextBreaks)
{
    SettingsMinersServiceController minersService(MinersServiceSettings{});
    SettingsAdvancedController advanced(IsolateSettings{});
    SettingsLogsController logs(LoggingSettings{});
    SettingsNetworkTimeoutsController timeouts(NetworkTimeoutSettings{});
    // The pointers lead into the four controllers above, which must outlive the map. Reading it
    // with at() makes a misspelt name in the table throw instead of adding a null input.
    const std::map<std::string, UiInputController *> inputs{
        {"send", &timeouts.input(&NetworkTimeoutSettings::send)},
        {"rediscovery", &minersService.rediscoveryIterationsController()},
        {"refresh", &minersService.statisticsRefreshTimeController()},
        {"isolates", &advanced.isolatesNumberController()},
        {"parallel", &advanced.parallelTaskCountController()},
        {"task time-out", &advanced.isolateTaskTimeoutController()},
        {"memory limit", &logs.memoryLimitController()},
    };
    // The limit is compared as formatted text: whole-number inputs name it plainly ("24"), the
    // time-outs with two decimals ("86400.00").
    const auto max = [](const char *limit) {
        return tr("validation.max_value_limit", {{"max_value", limit}});
    };
    const auto min = [](const char *limit) {
        return tr("validation.min_value_limit", {{"min_value", limit}});
    };
    struct Case {
        const char *input;
        // A std::string and not a literal, because one case is put together at run time from "1"
        // and 400 zeros.
        std::string text;
        std::optional<QString> message;
    };
    // Spaces around a number are ignored (" 24 " passes), and an empty text has a message of its
    // own. Too large a number is answered in two ways. 2147483648 is one more than an int holds,
    // so the memory limit calls it no integer before its maximum of 100000 is looked at. A 1 with
    // 400 zeros is beyond a double too, yet the send time-out still names its maximum.
    const Case cases[] = {
        {"isolates", "25", max("24")},
        {"isolates", "0", min("1")},
        {"isolates", "1", std::nullopt},
        {"isolates", " 24 ", std::nullopt},
        {"isolates", "", tr("validation.empty")},
        {"isolates", "four", tr("validation.invalid_int")},
        {"parallel", "10001", max("10000")},
        {"parallel", "0", min("1")},
        {"task time-out", "29.9", min("30.00")},
        {"task time-out", "30", std::nullopt},
        {"task time-out", "thirty", tr("validation.invalid_num")},
        {"task time-out", "NaN", tr("validation.invalid_num")},
        // A day at most, as the settings file reads it back.
        {"task time-out", "86400.5", max("86400.00")},
        // A network time-out is bounded as the file reads it back, not by the largest number.
        {"send", "0.05", min("0.10")},
        {"send", "86400", std::nullopt},
        {"send", "86401", max("86400.00")},
        {"send", "1" + std::string(400, '0'), max("86400.00")},
        {"rediscovery", "0", std::nullopt},
        {"rediscovery", "10000", std::nullopt},
        {"rediscovery", "10001", max("10000")},
        {"refresh", "0", std::nullopt},
        {"refresh", "", tr("validation.empty")},
        {"memory limit", "0", std::nullopt},
        {"memory limit", "", tr("validation.empty")},
        {"memory limit", "100001", max("100000")},
        // The stored limit is an int.
        {"memory limit", "2147483648", tr("validation.invalid_int")},
        {"memory limit", "99999999999999999999", tr("validation.invalid_int")},
    };
    for (const Case &c : cases) {
        UiInputController &input = *inputs.at(c.input);
        // No field is built here, so the text reaches validate() just as written. What a field
        // does to typed keys is the next test's matter.
        input.controller()->setText(QString::fromStdString(c.text));
        // The text is printed in quotes, so that an empty one or one with spaces can be told apart
        // in a failure.
        EXPECT_EQ(input.validate(), c.message) << c.input << " \"" << c.text << '"';
    }
}

// Types "1a.2" key by key into a real field. The whole-number filters drop the letter and the
// point and leave "12", the refresh time keeps the point and leaves "1.2", and the three advanced
// inputs take everything and leave the judgement to validate().
TEST_F(SettingsEditorsTest, OnlyTheDetectionAndLimitInputsFilterWhatIsTyped)
{
    SettingsMinersServiceController minersService(MinersServiceSettings{});
    SettingsAdvancedController advanced(IsolateSettings{});
    SettingsLogsController logs(LoggingSettings{});
    struct Case {
        const char *name;
        UiInputController *input;
        const char *shown; // after "1a.2" is typed into the emptied input
    };
    const Case cases[] = {
        {"rediscovery", &minersService.rediscoveryIterationsController(), "12"},
        {"refresh", &minersService.statisticsRefreshTimeController(), "1.2"},
        {"memory limit", &logs.memoryLimitController(), "12"},
        {"isolates", &advanced.isolatesNumberController(), "1a.2"},
        {"parallel", &advanced.parallelTaskCountController(), "1a.2"},
        {"task time-out", &advanced.isolateTaskTimeoutController(), "1a.2"},
    };
    for (const Case &c : cases) {
        auto *field = new UiInput({.controller = c.input}, &window);
        window.show();
        // The inputs start with the text of their defaults, such as "30.0" for the refresh time,
        // and the typed keys would be added to it.
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), QStringLiteral("1a.2"));
        EXPECT_EQ(c.input->text(), QLatin1String(c.shown)) << c.name;
        // The window belongs to the fixture and outlives the controllers of this test, so a field
        // left in it would outlast the controller it was given.
        delete field;
    }
}

// Each section is built from a record, edited through its inputs and asked for the record again. A
// field that is not edited must come back from the record the controller was given.
TEST_F(SettingsEditorsTest, SectionsGiveTheirRecordsAndKeepWhatTheyDoNotEdit)
{
    MinersServiceSettings stored;
    // Nothing below edits this field, so the 3 can only come back from the stored record.
    stored.missingSyncsToDelete = 3;
    SettingsMinersServiceController minersService(stored);
    // A whole number of seconds is shown with one decimal.
    EXPECT_EQ(minersService.statisticsRefreshTimeController().text(), QStringLiteral("30.0"));
    minersService.statisticsRefreshTimeController().controller()->setText(QStringLiteral("12.5"));
    // Zero is in this input's range, so it must be stored as 0 and not be taken for a missing
    // value.
    minersService.rediscoveryIterationsController().controller()->setText(QStringLiteral("0"));
    const auto loop = minersService.getUpdatedValue();
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->statisticsRefreshTime, 12.5);
    EXPECT_EQ(loop->rediscoveryIterations, 0);
    EXPECT_EQ(loop->missingSyncsToDelete, 3);

    SettingsAdvancedController advanced(IsolateSettings{});
    EXPECT_EQ(advanced.isolateTaskTimeoutController().text(), QStringLiteral("1800.0"));
    // One parser checks and reads: what passes is what is stored.
    advanced.isolatesNumberController().controller()->setText(QStringLiteral(" 7 "));
    ASSERT_EQ(advanced.isolatesNumberController().validate(), std::nullopt);
    EXPECT_EQ(advanced.getUpdatedValue()->isolatesNumber, 7);
    advanced.parallelTaskCountController().controller()->setText(QStringLiteral("0"));
    // The 0 is below the minimum of 1. One bad input withholds the section's whole record, not
    // just its own field.
    advanced.validate();
    EXPECT_TRUE(advanced.hasError());
    EXPECT_EQ(advanced.getUpdatedValue(), std::nullopt);

    SettingsLogsController logs(LoggingSettings{});
    logs.setFileLoggingLevel(LogLevel::debug);
    // The two levels differ, so a mix-up of the file's and the memory's would show.
    logs.setMemoryLoggingLevel(LogLevel::error);
    EXPECT_EQ(logs.fileLevelInputController().text(), tr("enum.log_level.debug"));
    logs.memoryLimitController().controller()->setText(QStringLiteral("0"));
    const auto logging = logs.getUpdatedValue();
    ASSERT_TRUE(logging);
    EXPECT_EQ(logging->fileLoggingLevel, LogLevel::debug);
    EXPECT_EQ(logging->memoryLoggingLevel, LogLevel::error);
    EXPECT_EQ(logging->memoryLogsLimit, 0);
}

// First an untouched dialog must give back what it was opened with, section by section. Then a
// single bad input must withhold all of it.
TEST_F(SettingsEditorsTest, TheDialogSavesEverythingItShowsAndKeepsWhatNoTabEdits)
{
    AppSettings stored = AppSettings::defaults();
    stored.notifications.autoHideTimeouts[NotificationTypeEnum::warning] = 12;
    stored.minersService.missingSyncsToDelete = 4;
    stored.timeouts.send = 45;
    // The appearance tab starts from the theme the window has, not from the stored one. The record
    // is therefore set to the fixture's dark theme at scale 1, or the comparison of an untouched
    // dialog would fail.
    stored.appearance =
        AppearanceSettings{.theme = QStringLiteral("dark"), .scale = 1.0, .groupAutoOpen = true};
    SettingsDialogController dialog(&window, stored);
    const auto unchanged = dialog.getUpdatedValue();
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->timeouts, stored.timeouts);
    EXPECT_EQ(unchanged->isolates, stored.isolates);
    EXPECT_EQ(unchanged->minersService, stored.minersService);
    EXPECT_EQ(unchanged->logging, stored.logging);
    EXPECT_EQ(unchanged->appearance, stored.appearance);
    EXPECT_EQ(unchanged->notifications, stored.notifications);
    ASSERT_TRUE(unchanged->unlock);
    // The methods are compared field by field, and a missing password counts the same as an empty
    // one.
    for (const auto &[vendor, method] : stored.unlock->minersUnlock) {
        const auto saved = unchanged->unlock->minersUnlock.at(vendor);
        ASSERT_TRUE(saved && method) << enumName(vendor);
        EXPECT_EQ(saved->type, method->type) << enumName(vendor);
        EXPECT_EQ(saved->password.value_or(QString()), method->password.value_or(QString()))
            << enumName(vendor);
    }

    dialog.advancedController().isolatesNumberController().controller()->setText(QStringLiteral("0"));
    EXPECT_FALSE(dialog.hasError()) << "a text counts once it is checked";
    int notified = 0;
    QObject::connect(&dialog, &AppChangeNotifier::changed, [&notified] { ++notified; });
    dialog.validate();
    EXPECT_TRUE(dialog.hasError());
    // Asks for at least one notice and leaves their number open.
    EXPECT_GT(notified, 0);
    EXPECT_EQ(dialog.getUpdatedValue(), std::nullopt);
}

TEST_F(SettingsEditorsTest, ANetworkTimeOutLongerThanTheTaskTimeOutIsRefused)
{
    struct Case {
        // A pointer to a member, so one loop can set a different time-out in each case.
        NetworkTimeoutSettings::Field field;
        std::optional<double> value;
        bool refused;
    };
    const Case cases[] = {
        {&NetworkTimeoutSettings::send, 1800.5, true},
        {&NetworkTimeoutSettings::send, 1800, false},
        {&NetworkTimeoutSettings::detectConnection, 1801, true},
        {&NetworkTimeoutSettings::sendFile, std::nullopt, false}, // unset: the default applies
    };
    for (const Case &c : cases) {
        AppSettings settings = AppSettings::defaults();
        // Set outright, so the figures in the table do not hang on the default.
        settings.isolates.isolateTaskTimeout = 1800;
        settings.timeouts.*c.field = c.value;
        // The -1 is only printed on a failure and stands for an unset time-out.
        EXPECT_EQ(SettingsDialogController::exceedsTaskTimeout(settings), c.refused) << c.value.value_or(-1);
    }
}

TEST_F(SettingsEditorsTest, AChoiceMenuLowerThanItsRowsScrollsFromItsFirstRow)
{
    SettingsAppearanceController appearance(&window, AppearanceSettings{});
    // Shown in the window as a popover shows it: the window's theme, less room than it asks.
    QWidget *menu = showSettingsAppearanceScalesMenu(appearance, {.close = [] {}}, *windowTheme());
    menu->setParent(&window);
    // Asked only after the menu has its parent, because the size depends on the theme found there.
    const QSize wanted = menu->sizeHint();
    ASSERT_GT(wanted.height(), 0) << "measured in the window's theme";
    // Half the wanted height makes sure that the rows cannot all fit.
    menu->setGeometry(0, 0, wanted.width(), wanted.height() / 2);
    window.show();
    menu->show();
    // Lets the layout settle, since the scroll range is known only after it.
    QApplication::processEvents();
    const auto *scroll = menu->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rest is reached by scrolling";
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    const auto *largest = menu->findChild<UiMenuListItem *>(QStringLiteral("110%"));
    // The largest scale is the first row. Its top left corner, in the viewport's coordinates, must
    // lie inside the visible part.
    EXPECT_TRUE(scroll->viewport()->rect().contains(largest->mapTo(scroll->viewport(), QPoint(0, 0))));
    // The window would delete the menu too, but only after the controller it was built from is
    // gone.
    delete menu;
}

TEST_F(SettingsEditorsTest, AppearanceStartsFromTheThemeInForceAndAppliesChoicesAtOnce)
{
    // The window is given another theme than the stored record names, to show which of the two the
    // controller starts from.
    ThemeHelper::setTheme(&window, UiTheme::blueNight(1));
    {
        // The controller lives in a block of its own, so that what is left after its end can be
        // checked below.
        SettingsAppearanceController appearance(&window, AppearanceSettings{.theme = QStringLiteral("dark")});
        EXPECT_EQ(appearance.themeSubject().value(), AppearanceThemeEnum::blueNight);
        EXPECT_EQ(appearance.themeInputController().text(), tr("enum.theme.blue_night"));
        EXPECT_EQ(appearance.getUpdatedValue().theme, QStringLiteral("blue_night"));
        // The menu offers two themes, and the blue night in force is not among them. The scale
        // menu differs: it does add a scale in force that it lacks.
        EXPECT_EQ(rowNames(showSettingsAppearanceThemeMenu(appearance, {.close = [] {}})),
                  (QStringList{"dark", "light"}));
        EXPECT_EQ(rowNames(showSettingsAppearanceScalesMenu(appearance, {.close = [] {}}, *windowTheme())),
                  (QStringList{"110%", "105%", "100%", "95%", "90%"}));

        // The scale is set before the theme, so the checks below also show that a change of theme
        // keeps the scale.
        appearance.setScale(1.05);
        appearance.setTheme(AppearanceThemeEnum::light);
        EXPECT_EQ(windowTheme(), SettingsAppearanceController::appliedTheme());
        EXPECT_EQ(windowTheme()->name(), QStringLiteral("light"));
        EXPECT_EQ(windowTheme()->size().scale(), 1.05);
        EXPECT_EQ(appearance.scaleInputController().text(), QStringLiteral("105%"));
        const AppearanceSettings saved = appearance.getUpdatedValue();
        EXPECT_EQ(saved.theme, QStringLiteral("light"));
        EXPECT_EQ(saved.scale, 1.05);

        // Scales are held between 0.75 and 1.2: 0.5 becomes 0.75 and 2.0 becomes 1.2, while 0.95
        // stays. The input shows the scale applied, not the one asked for. Only the first entry
        // names std::tuple; the others take their type from it.
        for (const auto &[given, applied, text] :
             {std::tuple{0.5, 0.75, "75%"}, {2.0, 1.2, "120%"}, {0.95, 0.95, "95%"}}) {
            appearance.setScale(given);
            EXPECT_EQ(windowTheme()->size().scale(), applied) << given;
            EXPECT_EQ(appearance.scaleInputController().text(), QLatin1String(text)) << given;
        }
    }
    EXPECT_EQ(SettingsAppearanceController::appliedTheme(), nullptr) << "forgotten with its dialog";
}

// A scale in force that the menu's five do not hold (a stored 1.2) is offered too, in its place,
// and stays offered once another is chosen.
TEST_F(SettingsEditorsTest, AScaleInForceOutsideTheFiveStaysAChoice)
{
    ThemeHelper::setTheme(&window, UiTheme::dark(1.2));
    SettingsAppearanceController appearance(&window, AppearanceSettings{});
    // Leaves 1.2 before the menu is built, so the row can only come from a scale remembered from
    // the start.
    appearance.setScale(1.0);
    EXPECT_EQ(rowNames(showSettingsAppearanceScalesMenu(appearance, {.close = [] {}}, *windowTheme())),
              (QStringList{"120%", "110%", "105%", "100%", "95%", "90%"}));
    appearance.setScale(1.2);
    EXPECT_EQ(windowTheme()->size().scale(), 1.2);
}

// A choice of language takes effect in two steps. The translator, the stored preference and the
// language input change within the call, while the theme's name changes on a later turn of the
// event loop.
TEST_F(SettingsEditorsTest, ALanguageChoiceIsRememberedAndTheThemeNameFollowsOnTheNextTurn)
{
    SettingsAppearanceController appearance(&window, AppearanceSettings{});
    EXPECT_EQ(appearance.localeInputController().text(), tr("enum.locale.en"));
    EXPECT_EQ(rowNames(showSettingsAppearanceLocalesMenu(appearance, {.close = [] {}})),
              (QStringList{"en", "ru", "zh"}));
    appearance.setLocale(QStringLiteral("ru"));
    EXPECT_EQ(Translator::instance().language(), QStringLiteral("ru"));
    EXPECT_EQ(PreferenceStore::text(PreferenceStore::localeKey), QStringLiteral("ru"));
    EXPECT_EQ(appearance.localeInputController().text(), QStringLiteral("Русский"));
    // Must be checked before any events are processed, or the name may already have changed.
    EXPECT_EQ(appearance.themeInputController().text(), QStringLiteral("Dark"));
    ASSERT_TRUE(waitUntil([&] { return appearance.themeInputController().text() == tr("enum.theme.dark"); }));
    // The wait above compares with the translator's own answer. The literal shows that this answer
    // really is Russian.
    EXPECT_EQ(appearance.themeInputController().text(), QStringLiteral("Тёмная"));
}

TEST_F(SettingsEditorsTest, TheLogsFolderComesFromThePickerOrADropAndACancelChangesNothing)
{
    // The picker and the test share this object, so the test can change the answer between two
    // picks.
    const auto dialogs = std::make_shared<testing_support::ScriptedFileDialogs>();
    SafeFilePicker::setDialogs(dialogs);
    SettingsLogsController logs(LoggingSettings{.logFilesPath = QStringLiteral("/start")});
    // No answer is scripted yet, which stands for a cancelled dialog: the folder stays "/start".
    logs.pickLogsDirectory();
    EXPECT_EQ(logs.logsDirectorySubject().value(), QStringLiteral("/start"));
    dialogs->answer = QStringLiteral("/picked");
    logs.pickLogsDirectory();
    EXPECT_EQ(logs.logsDirectorySubject().value(), QStringLiteral("/picked"));
    // The dialogs are set on the class and not on an object, so they would stay for the tests that
    // follow.
    SafeFilePicker::setDialogs(nullptr);

    struct Case {
        QStringList files;
        QStringList folders;
        const char *taken;
    };
    const Case cases[] = {
        {{QStringLiteral("/a/b/app.log")}, {}, "/a/b"},
        {{}, {QStringLiteral("/c"), QStringLiteral("/d")}, "/c"},
        {{QStringLiteral("/a/b/app.log")}, {QStringLiteral("/c")}, "/c"}, // files first, then folders
    };
    for (const Case &c : cases) {
        // A dropped file gives the folder it lies in, and of several folders the first is taken.
        // With both, the folder wins: "/a/b/app.log" together with "/c" gives "/c".
        logs.takeDropped(c.files, c.folders);
        EXPECT_EQ(logs.logsDirectorySubject().value(), QLatin1String(c.taken));
    }
    EXPECT_EQ(logs.getUpdatedValue()->logFilesPath, QStringLiteral("/c"));

    // The callbacks do nothing, since only the rows and their order matter here.
    const QStringList levels = rowNames(showLogLevelMenu([](LogLevel) {}, {.close = [] {}}));
    EXPECT_EQ(levels, (QStringList{"all", "trace", "debug", "info", "warning", "error", "fatal", "off"}));
}

} // namespace
