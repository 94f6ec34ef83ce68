// The settings dialog as the user meets it: opened from the frame, edited with the keyboard and
// the pointer, saved, refused, left without saving, reset, and its logs tab saving reports, over
// the shell's temporary folders and the real settings service and data files.

#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/preference_store.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "models/notification_service/notification_service.h"
#include "screens/common/app_screen/app_screen.h"
#include "screens/common/controllers/settings_appearance_controller.h"
#include "screens/common/dialogs/settings_dialog/settings_dialog.h"
#include "screens/common/widgets/app_drop_target.h"
#include "scripted_file_dialogs.h"
#include "services/miners_task_service/miners_task_service.h"
#include "shell_scope.h"
#include "shown_text.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/dialog/ui_dialog_wrapper.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"
#include "util/enum_names.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::ShellScope;
using testing_support::waitUntil;

namespace {

// Satisfies the notification service's constructor argument while showing nothing on the desktop.
struct SilentNotificator : Notificator {
    void add() override { }
    void remove() override { }
};

// The dialog over a themed window of the app screen, with the engine's settings service, the
// logs and the notifications the dialog's actions use.
class SettingsDialogTest : public testing::Test {
public:
    SettingsDialogTest()
    {
        // Uses the engine that scope has already built, since members are constructed before this
        // body runs.
        LoggingService::initialize(scope.engine->settingsService);
        NotificationService::initialize(std::make_shared<SilentNotificator>());
        MinersTaskService::initialize();
        new UiThemeProvider(&window, UiTheme::dark(1));
        screen = new AppScreen(&window);
        window.resize(1280, 832);
        screen->resize(window.size());
        window.show();
        // Typing and Tab rely on focus, which needs an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~SettingsDialogTest() override
    {
        // Closes from the top down and waits for each route to go before asking for the next. The
        // old pointer is only compared afterwards, not followed.
        while (auto *route = topRoute()) {
            route->close({});
            waitUntil([&] { return topRoute() != route; });
        }
        // Deleted by hand because, as a child of the window, it would otherwise live until the
        // members are destroyed, after the services below are disposed.
        delete screen;
        MinersTaskService::dispose();
        NotificationService::dispose();
        // The picker's dialogs and the language are shared by the whole process, so a test's
        // script or switched language must not reach the next test.
        SafeFilePicker::setDialogs(nullptr);
        Translator::instance().setLanguage(QStringLiteral("en"));
    }

    SettingsService &settings() { return *scope.engine->settingsService; }

    // Takes the last route found as the topmost. It is null when no dialog is open, so helpers
    // that follow the result without checking it, such as button(), need an open dialog.
    UiDialogRoute *topRoute() const
    {
        const auto routes = window.findChildren<UiDialogRoute *>();
        return routes.isEmpty() ? nullptr : routes.back();
    }
    // Null when the dialog is closed. Tests look it up again at each use instead of keeping the
    // pointer.
    SettingsDialogView *view() const { return window.findChild<SettingsDialogView *>(); }
    template <typename T = QWidget>
    T *named(const QString &name) const
    {
        // The search is recursive and gives the first match, or null when there is no such object
        // or it is not a T.
        return window.findChild<T *>(name);
    }

    // Clicks a frame's button and waits for the settings dialog to have come in.
    void openWith(const char *button)
    {
        QTest::mouseClick(named(QLatin1String(button)), Qt::LeftButton);
        waitForDialogs(1);
    }
    // Returns once the dialog has come in, not when it closes. The task finishes after the dialog
    // is left, so tests trigger Save, Cancel or a reset first and then await it; awaiting it
    // earlier would wait on a dialog nobody closes.
    QCoro::Task<void> open(int tab = 0)
    {
        auto dialog = showSettingsDialog(screen, tab);
        waitForDialogs(1);
        return dialog;
    }
    void waitForDialogs(int count)
    {
        // The count alone is not enough: a route exists while it is still moving in, so the
        // topmost must also have reached transition value 1. The test for zero comes first because
        // topRoute() is then null.
        EXPECT_TRUE(waitUntil([&] {
            return window.findChildren<UiDialogRoute *>().size() == count &&
                   (count == 0 || topRoute()->transitionValue() == 1);
        }));
        QApplication::processEvents();
    }

    // The button of the topmost dialog that reads `label`.
    UiButton *button(const QString &label) const
    {
        // Accepts only a text whose direct parent is a UiButton, so a title or message with the
        // same words is passed over. Searching the topmost route alone keeps a confirmation's
        // Cancel apart from the one in the dialog beneath.
        for (auto *text : topRoute()->findChildren<UiText *>())
            if (text->text() == label && qobject_cast<UiButton *>(text->parentWidget()))
                return static_cast<UiButton *>(text->parentWidget());
        // The failure is recorded but the test goes on, and the caller receives null.
        ADD_FAILURE() << "no button " << label.toStdString();
        return nullptr;
    }

    // Replaces the text of the input named `name` by typing, then leaves it with Tab.
    void retype(const QString &name, const QString &text)
    {
        QLineEdit *edit = named<UiInput>(name)->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        // Selecting the old text makes the first key replace it; otherwise the new text would be
        // inserted into the old.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Leaving the field matters as much as the typing: an invalid value disables Save once the
        // input is left.
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // Opens the choice menu of the input named `input` and picks its row named `row`.
    void choose(const QString &input, const QString &row)
    {
        // Shows the menu through its controller, so the row is found the same way wherever the
        // field lies on the page.
        named<UiInput>(input)->menuButton()->controller()->show();
        UiMenuListItem *item = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Looks through the application's widgets and not just the window's children, so the
            // row is found even if the menu is a window of its own. Hidden rows of the same name
            // are skipped.
            for (QWidget *widget : QApplication::allWidgets())
                if (widget->objectName() == row && widget->isVisible())
                    item = qobject_cast<UiMenuListItem *>(widget);
            return item != nullptr;
        })) << row.toStdString();
        // The menu is as wide as the field it drops from.
        EXPECT_GE(item->width(), named<UiInput>(input)->menuButton()->width()) << input.toStdString();
        QTest::mouseClick(item, Qt::LeftButton);
        QApplication::processEvents();
    }

    // Declared first, so it is built before the window and destroyed after it; the engine and
    // temporary folders outlast the widgets that use them.
    ShellScope scope;
    QWidget window;
    AppScreen *screen;
};

// Both ways in use the same dialog and differ in the tab they open, 0 for appearance and 3 for
// logs. The box check expects 520 x 600 pixels, which is 104 and 120 units of 5 pixels at scale 1.
TEST_F(SettingsDialogTest, TheHeaderOpensTheAppearanceTabAndTheLogsPanelTheLogsTab)
{
    openWith("settings_dialog.title");
    EXPECT_EQ(view()->currentTab(), 0);
    EXPECT_TRUE(named(QStringLiteral("theme-input"))->isVisible());
    QTest::keyClick(topRoute(), Qt::Key_Escape);
    waitForDialogs(0);

    screen->isLogsOpenedSubject().add(true);
    // The button has to be visible before it is clicked, and opening the panel may take some time.
    ASSERT_TRUE(
        waitUntil([&] { return named(QStringLiteral("settings_dialog.logs.log_settings"))->isVisible(); }));
    openWith("settings_dialog.logs.log_settings");
    EXPECT_EQ(view()->currentTab(), 3);
    EXPECT_TRUE(named(QStringLiteral("memory-limit"))->isVisible());
    // The dialog's box stays 104 x 120 u2 while the window has room for it.
    EXPECT_EQ(view()->window()->findChild<UiDialogWrapper *>()->size(), QSize(520, 600));
}

TEST_F(SettingsDialogTest, SaveWritesTheWholeSettingsAndTheEngineHearsThem)
{
    AppSettings stored = settings().settings();
    // These two values are edited on no tab. Saved beforehand, they show whether Save starts from
    // the stored settings or rebuilds them from its inputs and loses the rest.
    stored.notifications.autoHideTimeouts[NotificationTypeEnum::error] = 20;
    stored.minersService.missingSyncsToDelete = 2;
    settings().saveSettings(stored);
    std::vector<AppSettings> heard;
    const Subscription listening =
        settings().stream().listen([&](const AppSettings &now) { heard.push_back(now); });
    // Drops whatever the stream delivered on subscribing, so that the single entry expected later
    // is the dialog's own save.
    heard.clear();

    auto dialog = open(1);
    retype(QStringLiteral("settings_dialog.timeouts.send_data"), QStringLiteral("60"));
    // The spaces are deliberate: the input has to accept them and still yield the number 3.
    retype(QStringLiteral("settings_dialog.advanced.threads"), QStringLiteral(" 3 "));
    QTest::mouseClick(named(QStringLiteral("settings-save")), Qt::LeftButton);
    await(std::move(dialog));

    // Both edits must arrive in one save; a save per field would let listeners see half-changed
    // settings.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.back().timeouts.send, 60);
    EXPECT_EQ(heard.back().isolates.isolatesNumber, 3);
    // Writing to disk is separate from saving in memory, so the file is read only after the flush.
    await(StorageService::flush());
    const Json file =
        Json::parse(ShellScope::read(ShellScope::dataFile(StorageFile::settings)).toStdString());
    EXPECT_EQ(file["timeouts"]["send"], 60.0);
    EXPECT_EQ(file["isolates"]["isolatesNumber"], 3);
    EXPECT_EQ(file["notifications"], stored.notifications.toJson()) << "no tab edits them";
    EXPECT_EQ(file["minersService"]["missingSyncsToDelete"], 2);
}

// Settings without an unlock record (a settings file that never named one) unlock with the
// defaults; every tab looked at and one time-out changed, Save keeps every family's method.
TEST_F(SettingsDialogTest, SaveKeepsTheDefaultUnlockMethodsOfSettingsThatNameNone)
{
    AppSettings stored = settings().settings();
    // Leaves the optional unlock record empty, the state in which the defaults have to stand in.
    stored.unlock.reset();
    settings().saveSettings(stored);
    auto dialog = open(0);
    // Merely visiting a tab must not count as an edit: if a page wrote back empty inputs, the
    // default methods would be lost on Save.
    for (int tab = 0; tab < SettingsDialogView::tabCount; ++tab) {
        view()->setCurrentTab(tab);
        QApplication::processEvents();
    }
    view()->setCurrentTab(1);
    retype(QStringLiteral("settings_dialog.timeouts.send_data"), QStringLiteral("42"));
    QTest::mouseClick(named(QStringLiteral("settings-save")), Qt::LeftButton);
    await(std::move(dialog));

    const AppSettings &saved = settings().settings();
    EXPECT_EQ(saved.timeouts.send, 42);
    ASSERT_TRUE(saved.unlock);
    for (const auto &[vendor, method] : UnlockSettings::defaults().minersUnlock) {
        const auto found = saved.unlock->minersUnlock.find(vendor);
        // Checks both that the family has an entry and that the entry holds a method, because the
        // lines below follow it. Stopping here gives a named failure instead of a crash.
        ASSERT_TRUE(found != saved.unlock->minersUnlock.end() && found->second) << enumName(vendor);
        EXPECT_EQ(found->second->type, method->type) << enumName(vendor);
        // A missing password and an empty one compare as equal here, and the same goes for the
        // login below.
        EXPECT_EQ(found->second->password.value_or(QString()), method->password.value_or(QString()))
            << enumName(vendor);
        EXPECT_EQ(found->second->login.value_or(QString()), method->login.value_or(QString()))
            << enumName(vendor);
    }
}

TEST_F(SettingsDialogTest, ANetworkTimeOutAboveTheTaskTimeOutKeepsTheDialogAndItsEdits)
{
    const AppSettings before = settings().settings();
    auto dialog = open(1);
    // The field itself accepts 1800.5, so Save stays enabled; the value is refused only when it is
    // compared with the task time-out of 1800 s.
    retype(QStringLiteral("settings_dialog.timeouts.send_data"), QStringLiteral("1800.5"));
    QTest::mouseClick(named(QStringLiteral("settings-save")), Qt::LeftButton);
    // The refusal opens as a second dialog over the first, which stays open with its edits.
    waitForDialogs(2);
    EXPECT_TRUE(topRoute()->findChild<UiText *>(QStringLiteral("dialog-title"))->text() ==
                i18n::tr(QStringLiteral("settings_dialog.cant_save")));
    // The message names the time-out it means, as its label reads, with its value.
    QStringList texts;
    for (const UiText *text : topRoute()->findChildren<UiText *>())
        texts << text->text();
    EXPECT_TRUE(texts.join(QStringLiteral(" | ")).contains(QStringLiteral("(1800 s): Sending (1800.5 s).")))
        << texts.join(QStringLiteral(" | ")).toStdString();
    QTest::mouseClick(button(i18n::tr(QStringLiteral("common.ok"))), Qt::LeftButton);
    waitForDialogs(1);
    // Nothing may be stored on a refusal, not even the values that were valid.
    EXPECT_EQ(settings().settings(), before);
    EXPECT_EQ(named<UiInput>(QStringLiteral("settings_dialog.timeouts.send_data"))->controller()->text(),
              QStringLiteral("1800.5"));

    // The limit is inclusive: exactly 1800 is accepted where 1800.5 was not.
    retype(QStringLiteral("settings_dialog.timeouts.send_data"), QStringLiteral("1800"));
    QTest::mouseClick(named(QStringLiteral("settings-save")), Qt::LeftButton);
    await(std::move(dialog));
    EXPECT_EQ(settings().settings().timeouts.send, 1800);
}

TEST_F(SettingsDialogTest, AnInvalidInputDisablesSaveOnceLeftAndSaveChecksTheInputStillBeingTyped)
{
    const AppSettings before = settings().settings();
    auto dialog = open(1);
    auto *save = named<UiButton>(QStringLiteral("settings-save"));
    // Zero is below the minimum of one thread, and retype() leaves the field, which brings the
    // check about.
    retype(QStringLiteral("settings_dialog.advanced.threads"), QStringLiteral("0"));
    EXPECT_FALSE(save->isEnabled());
    retype(QStringLiteral("settings_dialog.advanced.threads"), QStringLiteral("4"));
    EXPECT_TRUE(save->isEnabled());

    // Typed by hand instead of through retype(), which would press Tab. The field is not left, so
    // Save is still enabled over an invalid value.
    QLineEdit *threads = named<UiInput>(QStringLiteral("settings_dialog.advanced.threads"))->lineEdit();
    threads->setFocus();
    threads->selectAll();
    QTest::keyClicks(threads, QStringLiteral("0"));
    ASSERT_TRUE(save->isEnabled());
    // The click has to check the input itself, since no earlier check has seen this zero. It then
    // shows the message, disables Save and leaves the dialog open.
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(named<UiInput>(QStringLiteral("settings_dialog.advanced.threads"))->controller()->error(),
              i18n::tr(QStringLiteral("validation.min_value_limit"), {{QStringLiteral("min_value"), "1"}}));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_NE(topRoute(), nullptr);
    EXPECT_EQ(settings().settings(), before);
}

TEST_F(SettingsDialogTest,
       TitlesDescriptionsAndValidationMessagesShowTheirWholeTextInEveryLanguageAtEveryScale)
{
    auto dialog = open();
    for (const QString &language : Translator::supportedLanguages())
        for (const double scale : SettingsAppearanceController::scales) {
            SCOPED_TRACE((language + QLatin1Char(' ') + QString::number(scale)).toStdString());
            // The language and scale inputs are on tab 0, while the previous round ended on tab 3.
            view()->setCurrentTab(0);
            choose(QStringLiteral("locale-input"), language);
            choose(QStringLiteral("scale-input"), SettingsAppearanceController::scaleText(scale));
            // A switch may replace widgets through deleteLater(), and processEvents() can leave
            // such deletions queued. Asking for them by type keeps the searches below from meeting
            // widgets that are on their way out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            // Every title and description of the appearance tab, the resets' among them.
            for (const UiText *text : view()->page(0)->findChildren<UiText *>())
                if (text->isVisible())
                    EXPECT_TRUE(testing_support::showsWhole(*text))
                        << text->text().toStdString() << " in " << text->width() << "x" << text->height();
            // Every number input of the time-outs and logs tabs given a number far above its limit.
            for (const int tab : {1, 3}) {
                view()->setCurrentTab(tab);
                std::vector<UiInput *> inputs;
                for (UiInput *input : view()->page(tab)->findChildren<UiInput *>())
                    if (input->isVisible() && !input->isReadOnly()) {
                        // Sets the text and validates directly, without typing and leaving each
                        // field, so that the messages of a whole tab show together and their
                        // layout is tested at its fullest.
                        input->controller()->controller()->setText(QStringLiteral("99999999999"));
                        input->controller()->validate();
                        inputs.push_back(input);
                    }
                // Without this, a tab on which no input was found would pass with nothing checked.
                ASSERT_FALSE(inputs.empty());
                // Showing a message changes a field's height, and laying that out can post further
                // events, so the queue is run twice before sizes are measured.
                QApplication::processEvents();
                QApplication::processEvents();
                for (const UiInput *input : inputs) {
                    const std::optional<QString> message = input->controller()->error();
                    ASSERT_TRUE(message) << input->objectName().toStdString();
                    const UiText *shown = nullptr;
                    // Finds the text that really displays the message, because the controller
                    // holding an error does not prove that it is on screen.
                    for (const UiText *text : input->findChildren<UiText *>())
                        if (text->isVisible() && text->text() == *message)
                            shown = text;
                    ASSERT_TRUE(shown) << message->toStdString();
                    EXPECT_TRUE(testing_support::showsWhole(*shown))
                        << input->objectName().toStdString() << ": " << message->toStdString() << " in "
                        << shown->width() << "x" << shown->height();
                }
            }
        }
}

TEST_F(SettingsDialogTest, LeavingWithoutSavingPutsBackTheThemeItsScaleAndTheLanguage)
{
    const AppSettings before = settings().settings();
    // Held from before the first dialog, it is the theme each of the three ways out has to bring
    // back.
    const UiThemePtr opening = UiTheme::of(&window);
    const std::pair<const char *, std::function<void(SettingsDialogTest &)>> ways[] = {
        {"cancel",
         [](SettingsDialogTest &t) {
             QTest::mouseClick(t.named(QStringLiteral("settings-cancel")), Qt::LeftButton);
         }},
        {"escape", [](SettingsDialogTest &t) { QTest::keyClick(t.topRoute(), Qt::Key_Escape); }},
        {"close button",
         [](SettingsDialogTest &t) {
             QTest::mouseClick(t.topRoute()->findChild<UiDialogWrapper *>()->closeButton(), Qt::LeftButton);
         }},
    };
    // The rounds can share their expectations because each one has to restore the state in which
    // the next begins.
    for (const auto &[way, leave] : ways) {
        SCOPED_TRACE(way);
        auto dialog = open();
        choose(QStringLiteral("scale-input"), QStringLiteral("105%"));
        choose(QStringLiteral("theme-input"), QStringLiteral("light"));
        choose(QStringLiteral("locale-input"), QStringLiteral("zh"));
        // The choices apply at once, before any Save. Confirming that here gives the later checks
        // something to undo.
        EXPECT_EQ(UiTheme::of(&window)->name(), QStringLiteral("light"));
        EXPECT_EQ(UiTheme::of(&window)->size().scale(), 1.05);
        EXPECT_EQ(Translator::instance().language(), QStringLiteral("zh"));
        leave(*this);
        await(std::move(dialog));
        EXPECT_EQ(UiTheme::of(&window), opening);
        EXPECT_EQ(Translator::instance().language(), QStringLiteral("en"));
        EXPECT_EQ(PreferenceStore::text(PreferenceStore::localeKey), QStringLiteral("en"))
            << "the switch back is remembered as every switch is";
        EXPECT_EQ(settings().settings(), before);
    }
    // No round saved, so the settings file must not have been created at all, not even with
    // unchanged contents.
    EXPECT_FALSE(QFile::exists(ShellScope::dataFile(StorageFile::settings)));
}

TEST_F(SettingsDialogTest, ALanguageSwitchRetranslatesTheOpenDialogAndKeepsItsEdits)
{
    auto dialog = open(1);
    // Made on another tab before the switch, so it also shows that retranslating does not rebuild
    // the inputs from the stored settings.
    retype(QStringLiteral("settings_dialog.timeouts.send_data"), QStringLiteral("60"));
    view()->setCurrentTab(0);
    // The order follows the tab indexes, since the loop below uses one index for both.
    const char *tabKeys[] = {"settings_dialog.appearance.title", "settings_dialog.timeouts.title",
                             "settings_dialog.unlock.title", "settings_dialog.logs.title"};
    for (const char *language : {"ru", "zh"}) {
        SCOPED_TRACE(language);
        choose(QStringLiteral("locale-input"), QString::fromLatin1(language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A separate translator supplies the expected words, so they do not depend on the switch
        // under test having worked.
        const Translator expected = Translator::inLanguage(QString::fromLatin1(language));
        const auto tr = [&](const char *key) { return expected.tr(QString::fromLatin1(key)); };
        EXPECT_EQ(topRoute()->findChild<UiText *>(QStringLiteral("dialog-title"))->text(),
                  tr("settings_dialog.title"));
        for (int index = 0; index < SettingsDialogView::tabCount; ++index)
            EXPECT_EQ(view()->tab(index)->findChild<UiText *>()->text(), tr(tabKeys[index]));
        EXPECT_EQ(named(QStringLiteral("settings-save"))->findChild<UiText *>()->text(), tr("common.save"));
        QStringList appearance;
        for (const UiText *text : view()->page(0)->findChildren<UiText *>())
            appearance << text->text();
        EXPECT_THAT(appearance, testing::Contains(tr("settings_dialog.appearance.language")));
        EXPECT_THAT(appearance, testing::Not(testing::Contains(i18n::tr(QStringLiteral("enum.locale.en")))));
        EXPECT_EQ(named<UiInput>(QStringLiteral("settings_dialog.timeouts.send_data"))->lineEdit()->text(),
                  QStringLiteral("60"));
        const LoggingSettings &logging = settings().settings().logging;
        // These fields show a translated word for a stored level, so unlike the typed 60 their
        // text must change with the language. The name behind the level forms the translation key.
        for (const auto &[input, level] : {std::pair{"file-level", logging.fileLoggingLevel},
                                           std::pair{"memory-level", logging.memoryLoggingLevel}})
            EXPECT_EQ(named<UiInput>(QString::fromLatin1(input))->lineEdit()->text(),
                      expected.tr(QStringLiteral("enum.log_level.") + QLatin1String(enumName(level))))
                << input;
        EXPECT_EQ(view()->currentTab(), 0);
        QApplication::processEvents();
        const QScrollArea *page = view()->page(0);
        // Longer words in another language must wrap instead of widening the page beyond its
        // viewport.
        EXPECT_LE(page->widget()->width(), page->viewport()->width()) << "the tab is cut at its right";
        // Nor at its foot: every text has the height of what it shows (a pixel of rounding aside).
        for (const UiText *text : page->widget()->findChildren<UiText *>())
            if (text->isVisible()) {
                EXPECT_GE(text->height() + 1, text->heightForWidth(text->width()))
                    << text->text().toStdString();
            }
    }
    // Save keeps the language switched to last, zh, whereas leaving without saving would restore
    // the opening one.
    QTest::mouseClick(named(QStringLiteral("settings-save")), Qt::LeftButton);
    await(std::move(dialog));
    EXPECT_EQ(settings().settings().timeouts.send, 60);
    EXPECT_EQ(Translator::instance().language(), QStringLiteral("zh"));
    EXPECT_EQ(PreferenceStore::text(PreferenceStore::localeKey), QStringLiteral("zh"));
}

// A message under a field is told again in the language switched to, while the field keeps
// its text.
TEST_F(SettingsDialogTest, AFieldsMessageFollowsALanguageSwitch)
{
    auto dialog = open(1);
    retype(QStringLiteral("settings_dialog.advanced.threads"), QStringLiteral("0"));
    // Looks the input up on each call, so it reads the present field even if the switch has
    // replaced widgets.
    const auto message = [&] {
        return named<UiInput>(QStringLiteral("settings_dialog.advanced.threads"))->controller()->error();
    };
    ASSERT_EQ(message(),
              i18n::tr(QStringLiteral("validation.min_value_limit"), {{QStringLiteral("min_value"), "1"}}));
    view()->setCurrentTab(0);
    // Ends with en, so the way back to the first language is covered as well.
    for (const char *language : {"ru", "zh", "en"}) {
        SCOPED_TRACE(language);
        choose(QStringLiteral("locale-input"), QString::fromLatin1(language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(message(), Translator::inLanguage(QString::fromLatin1(language))
                                 .tr(QStringLiteral("validation.min_value_limit"),
                                     {{QStringLiteral("min_value"), "1"}}));
        EXPECT_EQ(named<UiInput>(QStringLiteral("settings_dialog.advanced.threads"))->lineEdit()->text(),
                  QStringLiteral("0"));
    }
    // Leaves by the close button, because the invalid zero keeps Save disabled.
    QTest::mouseClick(topRoute()->findChild<UiDialogWrapper *>()->closeButton(), Qt::LeftButton);
    await(std::move(dialog));
}

// The Time-outs tab is tabbed through as it reads: row by row, left to right, the network
// time-outs before the advanced inputs under them.
TEST_F(SettingsDialogTest, TheTimeOutsTabIsTabbedInTheOrderItShows)
{
    auto dialog = open(1);
    QScrollArea *page = view()->page(1);
    QApplication::processEvents();
    std::vector<QWidget *> stops;
    // The focus chain is a ring, so the walk ends on returning to the page. Widgets outside the
    // page are in the ring too, and are filtered out along with those Tab would skip.
    for (QWidget *w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            stops.push_back(w);
    // Keeps the pairwise loop from passing on an almost empty list.
    ASSERT_GE(stops.size(), 6u);
    EXPECT_EQ(stops.front(),
              named<UiInput>(QStringLiteral("settings_dialog.timeouts.detection"))->lineEdit());
    for (std::size_t i = 1; i < stops.size(); ++i) {
        // Both corners are mapped into the page's coordinates, as the inputs may have different
        // parents.
        const QPoint before = stops[i - 1]->mapTo(page, QPoint());
        const QPoint after = stops[i]->mapTo(page, QPoint());
        // Tops within 4 pixels count as one row. After a stop at y 100, one at 103 must lie
        // further right, while one at 105 is on a lower row and may start anywhere.
        EXPECT_TRUE(after.y() > before.y() + 4 ||
                    (std::abs(after.y() - before.y()) <= 4 && after.x() > before.x()))
            << stops[i - 1]->objectName().toStdString() << " then " << stops[i]->objectName().toStdString();
    }
    QTest::mouseClick(topRoute()->findChild<UiDialogWrapper *>()->closeButton(), Qt::LeftButton);
    await(std::move(dialog));
}

TEST_F(SettingsDialogTest, ASettingsResetAsksFirstThenKeepsEveryOtherDataFile)
{
    // Gives each file recognisable contents, so a reset that emptied or rewrote one would show.
    StorageService::saveData(StorageFile::farms, Json{{"farms", Json::array({Json{{"name", "row A"}}})}});
    StorageService::saveData(StorageFile::presets, Json{{"pools", Json::object()}});
    StorageService::saveData(StorageFile::filters, Json{{"filters", Json::object()}});
    StorageService::saveData(StorageFile::uiConstants, Json{{"viewType", "compact"}});
    AppSettings changed = settings().settings();
    changed.isolates.parallelTaskCount = 12;
    settings().saveSettings(changed);
    // Written straight to the store, not chosen in the dialog, so that there is a remembered
    // language for the reset to forget.
    PreferenceStore::open()->setValue(QLatin1String(PreferenceStore::localeKey), QStringLiteral("ru"));

    auto dialog = open();
    QTest::mouseClick(named(QStringLiteral("reset-settings")), Qt::LeftButton);
    waitForDialogs(2);
    // Declining closes just the confirmation; the settings dialog stays open and the second
    // attempt starts from it.
    QTest::mouseClick(button(i18n::tr(QStringLiteral("common.cancel"))), Qt::LeftButton);
    waitForDialogs(1);
    EXPECT_EQ(settings().settings(), changed) << "declined: nothing changes";

    QTest::mouseClick(named(QStringLiteral("reset-settings")), Qt::LeftButton);
    waitForDialogs(2);
    QTest::mouseClick(
        button(i18n::tr(QStringLiteral("settings_dialog.reset_menu.confirmation_reset_settings.positive"))),
        Qt::LeftButton);
    // The dialog's task ends once the reset has gone through, so the checks below need no further
    // waiting.
    await(std::move(dialog));
    EXPECT_EQ(topRoute(), nullptr);
    EXPECT_EQ(settings().settings(), AppSettings::defaults());
    // An empty answer means that no language is remembered any more, which differs from en being
    // stored.
    EXPECT_EQ(PreferenceStore::text(PreferenceStore::localeKey), QString());
    EXPECT_EQ(StorageService::readData(StorageFile::farms)["farms"][0]["name"], "row A");
    EXPECT_EQ(StorageService::readData(StorageFile::uiConstants)["viewType"], "compact");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(StorageService::readData(StorageFile::presets), (Json{{"pools", Json::object()}}));
    EXPECT_EQ(StorageService::readData(StorageFile::filters), (Json{{"filters", Json::object()}}));
}

// Records the steps of a reset instead of taking them.
class RecordingResetSteps : public SettingsResetSteps {
public:
    QStringList steps;
    // The file the start did not read in time, if any.
    std::optional<StorageFile> notRead;

    // Comparing a file with an empty optional gives unequal, so without notRead set each file
    // takes changes; otherwise just the named one is refused.
    bool takesChange(StorageFile file) override { return file != notRead; }
    void saveData(StorageFile file, Json data) override
    {
        // Records name and contents together, for example "farms.json <- {}", so one list
        // comparison covers the order, the target and the data.
        steps << storageFileName(file) + QStringLiteral(" <- ") + QString::fromStdString(data.dump());
    }
    QCoro::Task<void> flush() override
    {
        // Two entries with a real suspension between them: a reset that did not await the flush
        // would record a later step before "flush ends".
        steps << QStringLiteral("flush begins");
        co_await QCoro::sleepFor(10ms);
        steps << QStringLiteral("flush ends");
    }
    void saveSettings(AppSettings settings) override
    {
        // Only equality with the defaults matters here, so the whole settings are reduced to one
        // of two words.
        steps << (settings == AppSettings::defaults() ? QStringLiteral("default settings")
                                                      : QStringLiteral("other settings"));
    }
    void forgetLanguage() override { steps << QStringLiteral("forget language"); }
    void applyStartLanguage() override { steps << QStringLiteral("start language"); }
    QCoro::Task<void> restartApp(SplashScreenHooks::WhileStopped whileStopped) override
    {
        // Whatever the callback records falls between "stop" and "start", which is how the tests
        // see what ran while the window was down.
        steps << QStringLiteral("stop");
        co_await whileStopped();
        steps << QStringLiteral("start");
    }
};

// The files are written between the old window's stop and the new one's start: a running
// window keeps saving its groups and would write them back.
TEST(SettingsResetTest, TheResetsWriteTheirFilesWhileTheWindowIsStopped)
{
    // The language steps come before the stop, and the settings are saved and flushed before the
    // start. The two kinds of reset share this frame; the application reset adds its four files in
    // the middle.
    const QStringList head{"forget language", "start language", "stop"};
    const QStringList tail{"default settings", "flush begins", "flush ends", "start"};
    RecordingResetSteps settingsOnly;
    await(runSettingsReset(SettingsResetKind::settings, settingsOnly));
    EXPECT_EQ(settingsOnly.steps, head + tail);

    RecordingResetSteps application;
    await(runSettingsReset(SettingsResetKind::application, application));
    EXPECT_EQ(application.steps, head +
                                     QStringList({"filters.json <- {}", "presets.json <- {}",
                                                  "farms.json <- {}", "defaults.json <- {}"}) +
                                     tail);
}

// A reset that would write a file the start did not read in time is refused before any step;
// one that leaves that file alone goes on.
TEST(SettingsResetTest, AResetIsRefusedWholeWhenAFileItWritesTakesNoChange)
{
    RecordingResetSteps application;
    // Farms is among the files the application reset writes but not among those of the settings
    // reset, so the same obstacle must stop one and not the other.
    application.notRead = StorageFile::farms;
    EXPECT_FALSE(await(runSettingsReset(SettingsResetKind::application, application)));
    // An empty list shows that the check precedes even forgetting the language, so a refused reset
    // leaves nothing half done.
    EXPECT_EQ(application.steps, QStringList());
    RecordingResetSteps settingsOnly;
    settingsOnly.notRead = StorageFile::farms;
    EXPECT_TRUE(await(runSettingsReset(SettingsResetKind::settings, settingsOnly)));
    EXPECT_TRUE(settingsOnly.steps.contains(QStringLiteral("default settings")));
}

TEST_F(SettingsDialogTest, TheLogsTabSavesEitherSessionsLogAsItIsAndACancelWritesNothing)
{
    // Stands in for an earlier run's log, with contents the test knows, while the next line makes
    // sure that the running session's log is not empty.
    ShellScope::write(*LoggingService::lastSessionFilePath(), "the previous session\n");
    LoggingService::logger(LoggerNamesEnum::ui).i(QStringLiteral("this session"));
    const auto dialogs = std::make_shared<testing_support::ScriptedFileDialogs>();
    SafeFilePicker::setDialogs(dialogs);
    auto dialog = open(3);
    // The running session's log grows while it is saved; the previous one is whole.
    struct Case {
        const char *button;
        QString log;
        bool growing;
    };
    const Case cases[] = {{"save-last-session", *LoggingService::lastSessionFilePath(), false},
                          {"save-current-session", *LoggingService::currentSessionFilePath(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        auto *save = named<UiButton>(QLatin1String(c.button));
        const QString target = scope.tmp.filePath(QLatin1String(c.button) + QStringLiteral(".report"));
        // An empty answer is the user cancelling the file dialog. It is tried first, while the
        // target does not yet exist.
        dialogs->answer = std::nullopt;
        const int asked = dialogs->asked;
        QTest::mouseClick(save, Qt::LeftButton);
        // The counter proves that the dialog was really asked, and the end of loading that the
        // cancelled save is over. Without both, the missing file might only mean that nothing had
        // happened yet.
        ASSERT_TRUE(waitUntil([&] { return dialogs->asked == asked + 1 && !save->isLoading(); }));
        EXPECT_FALSE(QFile::exists(target));

        dialogs->answer = target;
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(target) && !save->isLoading(); }));
        EXPECT_EQ(dialogs->proposedName, QStringLiteral("diag-report.log"));
        const QByteArray report = ShellScope::read(target);
        EXPECT_FALSE(report.isEmpty());
        // Lines may be added after the copy was taken, so the report has to be a prefix of the
        // running log. The previous session's log no longer changes and must match in full.
        if (c.growing)
            EXPECT_TRUE(ShellScope::read(c.log).startsWith(report)) << "the log as it stood";
        else
            EXPECT_EQ(report, ShellScope::read(c.log));
    }
}

TEST_F(SettingsDialogTest, AFileDroppedOnTheLogsFolderGivesItsFolderAndAFolderItself)
{
    // Builds a folder holding both a file and a subfolder, so that the parent of the dropped file
    // and the dropped folder are different paths.
    QDir(scope.tmp.path()).mkpath(QStringLiteral("kept/logs"));
    ShellScope::write(scope.tmp.filePath(QStringLiteral("kept/app.log")), "x");
    auto dialog = open(3);
    auto *zone = window.findChild<AppDropTarget *>();
    ASSERT_NE(zone, nullptr);
    const auto drop = [&](const QStringList &names) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &name : names)
            urls << QUrl::fromLocalFile(scope.tmp.filePath(name));
        mime.setUrls(urls);
        // The enter event comes first, as in a real drag. Both are sent synchronously, so the mime
        // data on the stack outlives their use.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &event);
        QApplication::processEvents();
    };
    // The folder shows under the section's title, and Save keeps it.
    const auto shown = [&](const QString &path) {
        const auto texts = named(QStringLiteral("logs-directory"))->findChildren<UiText *>();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const UiText *text) { return text->text() == path; });
    };
    drop({QStringLiteral("kept/app.log")});
    EXPECT_TRUE(shown(scope.tmp.filePath(QStringLiteral("kept"))));
    // With a file and a folder dropped together, the result is the folder kept/logs and not kept,
    // the file's parent. It also replaces the path from the first drop.
    drop({QStringLiteral("kept/app.log"), QStringLiteral("kept/logs")});
    EXPECT_TRUE(shown(scope.tmp.filePath(QStringLiteral("kept/logs"))));
    QTest::mouseClick(named(QStringLiteral("settings-save")), Qt::LeftButton);
    await(std::move(dialog));
    // The drop changes just the dialog's edit until Save, so the stored path is checked after the
    // dialog has ended.
    EXPECT_EQ(settings().settings().logging.logFilesPath, scope.tmp.filePath(QStringLiteral("kept/logs")));
}

} // namespace
