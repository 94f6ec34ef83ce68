// The firmware dialogs in a window: selections they cannot serve are refused with the reason
// instead of opening, the update dialog shows only the controls of the kinds present, and the
// suggestions of a folder of many archives stay a short list.

#include "../commands/window_fixture.h"
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/theme_helper.h"
#include "firmware_devices.h"
#include "models/tasks/base/multi_task.h"
#include "screens/common/controllers/settings_appearance_controller.h"
#include "screens/miners_list_screen/dialogs/common/decorated_input_wrapper.h"
#include "screens/miners_list_screen/dialogs/common/firmware_archive_choice.h"
#include "screens/miners_list_screen/dialogs/common/firmware_dialog_parts.h"
#include "screens/miners_list_screen/dialogs/common/firmware_explorer.h"
#include "screens/miners_list_screen/dialogs/install_firmware_dialog/install_firmware_dialog.h"
#include "screens/miners_list_screen/dialogs/update_firmware_dialog/update_firmware_dialog.h"
#include "shown_text.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/autocomplete/ui_autocomplete_input.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/text/ui_text.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>

using testing_support::await;
using testing_support::DialogWindow;
using testing_support::waitUntil;
using V = FirmwareVendorEnum;

namespace {

// A test that inspects an open dialog keeps the task returned by show, reaches the dialog through
// window.dialog(), closes it with an empty result and then awaits the task. Closing that way makes
// the awaited result false, so nothing is started on the devices.
class FirmwareDialogsWindowTest : public testing_support::FirmwareDevicesTest {
protected:
    // The texts of the information dialog on top, once it shows; it is closed after.
    QStringList infoTexts()
    {
        // With no dialog on top the list is empty, so a Contains check on it fails with a clear
        // mismatch instead of a null pointer being followed.
        UiDialogRoute *dialog = window.dialog();
        if (!dialog)
            return {};
        QStringList texts;
        for (const UiText *text : dialog->findChildren<UiText *>())
            texts.append(text->text());
        // The texts are copied out before closing because the labels are children of the dialog
        // that goes away.
        dialog->close({});
        // One test may call this several times in a row, so the closed dialog has to be gone
        // before the next one is looked for.
        window.dialogsGone();
        return texts;
    }

    // GoogleTest builds a new fixture for each test, so no dialog or size set on this window
    // carries over to the next one.
    DialogWindow window;
};

} // namespace

TEST_F(FirmwareDialogsWindowTest, SelectionsWithoutADeviceToServeAreRefusedWithTheReason)
{
    // The expected texts are built from translation keys, so the checks hold in whatever language
    // is current.
    const QString stockOnly = i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.reject_message"));
    const QString tooRecent =
        i18n::trArgs(QStringLiteral("miners_list.dialogs.install_firmware.reject_firmware_message"),
                     {QStringLiteral("February 28, 2024")});
    const QString updateKinds =
        i18n::tr(QStringLiteral("miners_list.dialogs.update_firmware.reject_message"));

    // A refusal shows in two ways: the awaited result is empty, and an information dialog with the
    // reason is on top, which infoTexts() reads and closes before the next selection is tried.
    EXPECT_FALSE(await(install_firmware_dialog::show(
        nullptr, {device(V::microBt, "10.31.8.1"), device(V::canaan, "10.31.8.2")})));
    EXPECT_THAT(infoTexts(), testing::Contains(stockOnly));
    // The limit day itself is refused: the device is dated 28 February 2024, the same date the
    // message names.
    EXPECT_FALSE(
        await(install_firmware_dialog::show(nullptr, {device(V::bitmain, "10.31.8.3", QDate(2024, 2, 28))})));
    EXPECT_THAT(infoTexts(), testing::Contains(tooRecent));
    EXPECT_FALSE(await(update_firmware_dialog::show(nullptr, nullptr, {device(V::microBt, "10.31.8.4")})));
    EXPECT_THAT(infoTexts(), testing::Contains(updateKinds));
}

TEST_F(FirmwareDialogsWindowTest, UpdateShowsOnlyTheControlsOfTheKindsPresent)
{
    // A microBt device alone is refused, but beside a bitmain one it does not stop the dialog from
    // opening: one device that can be served is enough.
    auto stockOnly = update_firmware_dialog::show(
        nullptr, nullptr, {device(V::bitmain, "10.31.9.1"), device(V::microBt, "10.31.9.2")});
    UiDialogRoute *dialog = window.dialog();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("firmware-directory")));
    EXPECT_FALSE(dialog->findChild<DecoratedInputWrapper *>(QStringLiteral("firmware-name")));
    auto *save = window.inDialog<UiButton>(QStringLiteral("save"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled()) << "no stock file yet";
    dialog->close({});
    // The task can be awaited only after close(), since it finishes when the dialog does. It is
    // moved in because a coroutine task has a single owner.
    EXPECT_FALSE(await(std::move(stockOnly)));

    // The bitmain device brings the stock file control and the kelvo device brings the archive
    // folder control, so this selection must show both.
    auto both = update_firmware_dialog::show(
        nullptr, nullptr, {device(V::bitmain, "10.31.9.3"), device(V::kelvo, "10.31.9.4")});
    dialog = window.dialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("firmware-directory")));
    ASSERT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("stock-file")));
    // The threads take digits only, five at the most.
    QLineEdit *count = nullptr;
    // The threads input is recognised by the value it starts with, "3". Changing that default, or
    // giving another field the same text, breaks this search.
    for (UiInput *input : dialog->findChildren<UiInput *>())
        if (input->controller()->text() == QLatin1String("3"))
            count = input->lineEdit();
    ASSERT_TRUE(count);
    // Selecting the text makes the first key replace the "3" instead of adding to it.
    count->selectAll();
    // The "a" is dropped as it is no digit, and of the six nines typed the last is dropped because
    // five characters are already there, which leaves "99999".
    QTest::keyClicks(count, QStringLiteral("9a99999"));
    EXPECT_EQ(count->text(), "99999");
    save = window.inDialog<UiButton>(QStringLiteral("save"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(dialog->findChild<UiInput *>(QStringLiteral("force-model"))->controller()->text(),
              i18n::tr(QStringLiteral("miners_list.dialogs.install_firmware.detect_automatically")));
    dialog->close({});
    EXPECT_FALSE(await(std::move(both)));
}

// At 800 × 600 and 110 % both dialogs fit the window and their columns scroll: the keyboard
// walks to the last field and finds each one in view, "Devices at once" and "SSH port" included.
TEST_F(FirmwareDialogsWindowTest, AShortWindowScrollsEveryFieldIntoView)
{
    // The navigator is given the window's new size by hand. The small window and the 1.1 scale
    // together make the fields taller than the column, which the scroll bar check below depends
    // on.
    window.window.resize(800, 600);
    window.navigator->resize(window.window.size());
    UiThemeProvider::at(&window.window)->controller()->setTheme(UiTheme::dark(1.1));
    // These are functions and not ready tasks because calling show opens the dialog: each one must
    // open only after the one before it has been closed.
    const std::function<QCoro::Task<std::shared_ptr<Task>>()> dialogs[] = {
        [&] { return install_firmware_dialog::show(nullptr, {device(V::bitmain, "10.31.11.1")}); },
        [&] {
            return update_firmware_dialog::show(
                nullptr, nullptr, {device(V::bitmain, "10.31.11.2"), device(V::kelvo, "10.31.11.3")});
        },
    };
    for (const auto &open : dialogs) {
        auto opened = open();
        UiDialogRoute *dialog = window.dialog();
        ASSERT_TRUE(dialog);
        QWidget *box = dialog->findChild<QWidget *>(QStringLiteral("dialog-box"));
        const auto column = dialog->findChild<QScrollArea *>(QStringLiteral("dialog-column"));
        ASSERT_TRUE(column);
        // A maximum above 0 means the content is taller than the viewport. The wait gives the
        // layout time to settle; without any overflow the in-view checks below would prove nothing
        // about scrolling.
        ASSERT_TRUE(waitUntil([&] { return column->widget() && column->verticalScrollBar()->maximum() > 0; }))
            << "the fields do not fit: the column scrolls";
        // The box is mapped to window coordinates and must lie wholly inside, so a dialog cut off
        // at any edge fails.
        EXPECT_TRUE(window.window.rect().contains(QRect(box->mapTo(&window.window, QPoint()), box->size())))
            << "the dialog stays within the window";
        // Finds a field by the text it shows now. Null means the dialog has no such field, which
        // is a valid answer for the SSH port.
        const auto field = [&](const QString &text) -> QWidget * {
            for (UiInput *input : dialog->findChildren<UiInput *>())
                if (input->controller()->text() == text)
                    return input->lineEdit();
            return nullptr;
        };
        // The whole rectangle must be inside the viewport, so a field that is half scrolled out
        // does not count as seen.
        const auto inView = [&](QWidget *widget) {
            const QRect place(widget->mapTo(column->viewport(), QPoint()), widget->size());
            return column->viewport()->rect().contains(place);
        };
        QWidget *threads = field(QStringLiteral("3"));
        QWidget *sshPort = field(QStringLiteral("22"));
        QWidget *last = dialog->findChild<UiInput *>(QStringLiteral("force-model"));
        ASSERT_TRUE(threads && last);
        // The keyboard focus may sit on a widget inside the input and not on the input itself, so
        // descendants count as well.
        const auto atLast = [&] {
            QWidget *now = QApplication::focusWidget();
            return now && (now == last || last->isAncestorOf(now));
        };
        threads->setFocus();
        EXPECT_TRUE(inView(threads));
        QStringList missed;
        bool portVisited = false;
        // The limit of 40 steps ends the walk if Tab goes round without reaching the last field;
        // the check after the loop then fails instead of the test hanging.
        for (int tab = 0; tab < 40 && !atLast(); ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            portVisited = portVisited || now == sshPort;
            // The column scrolls once the focus has moved and the layout has settled.
            if (column->widget()->isAncestorOf(now) && !waitUntil([&] { return inView(now); }))
                missed << now->metaObject()->className();
        }
        ASSERT_TRUE(atLast()) << "the keyboard reaches the last field";
        EXPECT_TRUE(missed.isEmpty()) << missed.join(QStringLiteral(", ")).toStdString();
        // Without an SSH port field both sides are false, so the same check serves both dialogs.
        EXPECT_EQ(portVisited, sshPort != nullptr) << "the install dialog's SSH port on the way";
        EXPECT_TRUE(window.window.rect().contains(
            QRect(window.inDialog(QStringLiteral("save"))->mapTo(&window.window, QPoint()), QSize(1, 1))))
            << "the buttons stay in the window";
        dialog->close({});
        EXPECT_FALSE(await(std::move(opened)));
    }
}

TEST_F(FirmwareDialogsWindowTest, TypingOverManyArchivesShowsOnlyTheFirstSuggestions)
{
    // The files can stay empty because name and version are read from the file name alone. Their
    // versions run from 2.0 to 2.2999.
    QTemporaryDir folder;
    for (int i = 0; i < 3000; ++i)
        QFile(folder.filePath(QStringLiteral("general-s19-cv-sd-v2.%1-install.tar.gz").arg(i)))
            .open(QIODevice::WriteOnly);
    // The folder has to be set before the dialog opens, as the test picks none by hand.
    UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>(
        UiDialogConstants::Values{.install = {{.folder = folder.path()}}}));
    auto install = install_firmware_dialog::show(nullptr, {device(V::bitmain, "10.31.10.1")});
    UiDialogRoute *dialog = window.dialog();
    ASSERT_TRUE(dialog);
    auto *version = dialog->findChild<DecoratedInputWrapper *>(QStringLiteral("firmware-version"));
    ASSERT_TRUE(version);
    version->input()->lineEdit()->setFocus();
    QTest::keyClicks(version->input()->lineEdit(), QStringLiteral("2."));
    // The folder is listed and the suggestions worked out off the main thread.
    UiAutocompleteInput *suggestions = version->autocomplete();
    ASSERT_TRUE(waitUntil([&] { return suggestions->menu() && suggestions->menu()->options().size() > 1; }));
    QStringList first;
    // Code-unit order compares characters, not numbers: "2.1" is followed by "2.10", "2.100" and
    // "2.1000", all of them ahead of "2.2".
    for (const int i : {0, 1, 10, 100, 1000, 1001, 1002})
        first << QStringLiteral("2.%1").arg(i);
    const QStringList shown = suggestions->menu()->options();
    EXPECT_EQ(shown.size(), FirmwareExplorer::maxSuggestions);
    EXPECT_EQ(shown.mid(0, first.size()), first) << "in code-unit order";

    QTest::keyClicks(version->input()->lineEdit(), QStringLiteral("299"));
    // The menu is already open with the options for "2.", so the wait is for the text the options
    // belong to; waiting for a filled menu would accept the old list.
    ASSERT_TRUE(waitUntil([&] { return suggestions->optionsText() == QLatin1String("2.299"); }));
    // Of the 3000 versions 11 contain "2.299": the version itself and the ten from 2.2990 to
    // 2.2999.
    EXPECT_EQ(suggestions->menu()->options(),
              (QStringList{"2.299", "2.2990", "2.2991", "2.2992", "2.2993", "2.2994", "2.2995", "2.2996",
                           "2.2997", "2.2998", "2.2999"}));
    dialog->close({});
    EXPECT_FALSE(await(std::move(install)));
}

// The name and version inputs can go while one of them has the keyboard: the choice they edit
// stays, and the check it makes as the input loses the keyboard reaches no half-gone input.
TEST_F(FirmwareDialogsWindowTest, TheNameAndVersionRowGoesWhileItsInputHasTheKeyboard)
{
    // The choice is declared outside the row and outlives it, which is the situation under test.
    FirmwareArchiveChoice choice(FirmwareExplorer::Mode::update, std::nullopt);
    QWidget *row = firmware_dialog_parts::nameVersionRow(choice, UiTheme::of(&window.window));
    row->setParent(&window.window);
    row->show();
    QLineEdit *name =
        row->findChild<DecoratedInputWrapper *>(QStringLiteral("firmware-name"))->input()->lineEdit();
    name->setFocus();
    // The input must really hold the focus before the row is deleted, otherwise no focus would be
    // lost during destruction.
    ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }));
    // A direct delete runs the destructors at once, with the focus still inside the row.
    delete row;
    // Events still queued are delivered now, so a call that reaches a deleted input would show up
    // within this test.
    QApplication::processEvents();
    EXPECT_EQ(choice.name().text(), QString());
}

TEST_F(FirmwareDialogsWindowTest, TheThreadsLimitMessageShowsWholeInEveryLanguageAndScale)
{
    for (const QString &language : Translator::supportedLanguages())
        for (const double scale : SettingsAppearanceController::scales) {
            // Names the language and scale in a failure, since the same checks run for each pair.
            SCOPED_TRACE((language + QLatin1Char(' ') + QString::number(scale)).toStdString());
            // Language and theme are set before the dialog opens, so it is built with both.
            Translator::instance().setLanguage(language);
            ThemeHelper::setTheme(&window.window, UiTheme::dark(scale));
            auto shown = install_firmware_dialog::show(nullptr, {device(V::bitmain, "10.31.10.1")});
            UiDialogRoute *dialog = window.dialog();
            ASSERT_TRUE(dialog);
            UiInput *threads = nullptr;
            for (UiInput *input : dialog->findChildren<UiInput *>())
                if (input->controller()->text() == QLatin1String("3"))
                    threads = input;
            ASSERT_TRUE(threads);
            // The text is set through the controller, not typed. At 300 the value is over the
            // limit, so validate() must return a message.
            threads->controller()->controller()->setText(QStringLiteral("300"));
            const std::optional<QString> message = threads->controller()->validate();
            ASSERT_TRUE(message);
            QApplication::processEvents();
            QApplication::processEvents();
            // The label is matched by the exact message and must be visible, so a hidden label
            // with the same text is not measured.
            const UiText *shownMessage = nullptr;
            for (const UiText *text : threads->findChildren<UiText *>())
                if (text->isVisible() && text->text() == *message)
                    shownMessage = text;
            ASSERT_TRUE(shownMessage);
            EXPECT_TRUE(testing_support::showsWhole(*shownMessage))
                << message->toStdString() << " in " << shownMessage->width() << "x" << shownMessage->height();
            dialog->close({});
            EXPECT_FALSE(await(std::move(shown)));
        }
    // The translator is one shared instance, so the last language of the loop would otherwise stay
    // set for the tests that run later.
    Translator::instance().setLanguage(QStringLiteral("en"));
}
