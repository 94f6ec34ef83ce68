/*
 * Checks shared widgets mostly from outside: they are placed in a themed window, sent Qt events
 * and judged by their texts, colours, geometry and callbacks. Calculations such as scroll targets
 * and loader turns are called directly with numbers. Two fixtures prepare what single widgets
 * need: logging, notifications and a scripted file picker for error reports, and real files in a
 * temporary folder for drags. Events sent with sendEvent are handled before the call returns,
 * while animations and file writing are waited for with waitUntil.
 */
#include "app_infrastructure/seasonal_theme.h"
#include "app_infrastructure/theme_helper.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "models/notification_service/notification_service.h"
#include "screens/common/app_icons.h"
#include "screens/common/value_group/app_value_group.h"
#include "screens/common/value_group/app_value_group_painter.h"
#include "screens/common/widgets/app_commands_dialog.h"
#include "screens/common/widgets/app_drop_target.h"
#include "screens/common/widgets/app_error_widget.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/common/widgets/app_hot_key.h"
#include "screens/common/widgets/app_loader.h"
#include "screens/common/widgets/app_logo.h"
#include "screens/common/widgets/app_stream_subject_builder.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/common/widgets/scroll_actions.h"
#include "scripted_file_dialogs.h"
#include "shell_scope.h"
#include "test_event_loop.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>

using testing_support::await;

namespace {

// A themed window to place widgets in.
struct Window {
    // The provider is a child of the window, which deletes it. Scale 1 is what the exact pixel
    // sizes in the tests below rely on.
    Window() { new UiThemeProvider(&window, UiTheme::light(1)); }
    // The window becomes the widget's parent and so its owner, which is why tests pass in plain
    // new objects. There is no layout: the widget gets its size hint here, and a test with two
    // widgets moves one of them itself.
    template <typename W>
    W *show(W *widget)
    {
        widget->setParent(&window);
        widget->resize(widget->sizeHint());
        window.resize(600, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return widget;
    }
    QWidget window;
};

TEST(AppLogoTest, ThePictureTheLogoKeepsFollowsTheThemeAndTheSeason)
{
    // The logo is drawn once and then copied: after each change it looks as a logo made under it.
    Window shown;
    auto *logo = shown.show(new AppLogo);
    const struct {
        const char *change;
        UiThemePtr theme;
        std::optional<UiEggEnum> egg;
    } steps[] = {
        {"dark", UiTheme::dark(1), std::nullopt},
        {"scale", UiTheme::dark(1.5), std::nullopt},
        {"season", UiTheme::dark(1.5), UiEggEnum::starWars},
        {"season over, light", UiTheme::light(1), std::nullopt},
    };
    for (const auto &step : steps) {
        // Draws the logo in its old state first, so that a kept picture exists and would show up
        // as stale after the change.
        logo->grab();
        SeasonalTheme::activeEgg().add(step.egg);
        ThemeHelper::setTheme(&shown.window, step.theme);
        logo->resize(logo->sizeHint());
        // A second window with the same theme gives the reference: its logo is made after the
        // change and has no earlier picture to reuse.
        Window fresh;
        ThemeHelper::setTheme(&fresh.window, step.theme);
        auto *twin = fresh.show(new AppLogo);
        // Sizes are asserted first, as images of different sizes could not be equal and would hide
        // which of the two went wrong.
        ASSERT_EQ(twin->size(), logo->size()) << step.change;
        EXPECT_EQ(logo->grab().toImage(), twin->grab().toImage()) << step.change;
    }
    SeasonalTheme::activeEgg().add(std::nullopt);
}

TEST(AppHotKeyTest, LabelJoinsModifiersKeyAndIcon)
{
    struct Case {
        AppHotKeySpec spec;
        QString label;
    };
    // The parts are joined with " + ", and an icon counts as a part without text. Ctrl with an
    // icon therefore ends in "Ctrl + ", leaving room for the picture, while an icon alone gives an
    // empty label.
    const Case cases[] = {
        {{.label = QStringLiteral("A"), .withCtrl = true}, QStringLiteral("Ctrl + A")},
        {{.label = QStringLiteral("1"), .withCtrl = true, .withAlt = true}, QStringLiteral("Ctrl + Alt + 1")},
        {{.label = QStringLiteral("ESC")}, QStringLiteral("ESC")},
        {{.icon = AppIcons::arrowUp}, QString()},
        {{.icon = AppIcons::enter, .withCtrl = true}, QStringLiteral("Ctrl + ")},
        {{.label = QStringLiteral("Home"), .icon = AppIcons::arrowUp}, QStringLiteral("Home + ")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppHotKey::labelText(c.spec), c.label) << c.label.toStdString();
}

TEST(AppHotKeyTest, DescriptionFollowsTheTagUnlessInverted)
{
    Window window;
    for (const bool invert : {false, true}) {
        auto *hotKey = window.show(new AppHotKey(
            {.label = QStringLiteral("ESC"), .description = QStringLiteral("Cancel"), .invert = invert}));
        // Lets posted layout events run, since the positions compared below are not settled before
        // that.
        QApplication::processEvents();
        // Direct children only: the tag holds a UiText of its own, and a recursive search could
        // return the key's label instead of the description.
        const auto *description = hotKey->findChild<UiText *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->x() > hotKey->tag()->x(), !invert);
        // Removed before the next round, so the window holds one hot key at a time.
        delete hotKey;
    }
}

TEST(AppHotKeyTest, TooltipShowsTheKeyWhileThePointerIsOver)
{
    Window window;
    auto *button = window.show(new UiButton(QStringLiteral("Select all")));
    auto *tooltip = new AppHotKeyTooltip(button, {.label = QStringLiteral("A"), .withCtrl = true});
    // One event object serves both entries in this test; it is sent straight to the button, so the
    // real pointer's place doesn't matter.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button, &enter);
    // Asserted because the following lines go through the popup.
    ASSERT_NE(tooltip->popup(), nullptr);
    EXPECT_TRUE(tooltip->popup()->isVisible());
    // The popup contains a whole AppHotKey, so the text is read from that widget's tag, with the
    // modifier joined as in the label test.
    EXPECT_EQ(tooltip->popup()->findChild<AppHotKey *>()->tag()->findChild<UiText *>()->text(),
              QStringLiteral("Ctrl + A"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(tooltip->popup(), nullptr);

    // The window hides its children one by one; the hint goes without pulling one from under it.
    QApplication::sendEvent(button, &enter);
    ASSERT_NE(tooltip->popup(), nullptr);
    window.window.hide();
    EXPECT_EQ(tooltip->popup(), nullptr);
}

// The four values fit 0.1 + 0.9 × level with the level capped at 1: 0.5 gives 0.1 + 0.45 = 0.55,
// and 3 gives 1 instead of 2.8.
TEST(AppHeaderInfoTest, LevelBarShowsATenthWhenEmpty)
{
    EXPECT_DOUBLE_EQ(AppHeaderInfo::levelFill(0), 0.1);
    EXPECT_DOUBLE_EQ(AppHeaderInfo::levelFill(0.5), 0.55);
    EXPECT_DOUBLE_EQ(AppHeaderInfo::levelFill(1), 1);
    EXPECT_DOUBLE_EQ(AppHeaderInfo::levelFill(3), 1);
}

TEST(AppHeaderInfoTest, OnlyAnInteractiveFigureReactsToThePointer)
{
    Window window;
    int taps = 0;
    const UiColorSet set = UiTheme::light(1)->colorScheme().success();
    // Given no onTap and no menu, which is what makes it inert; the other figure differs in its
    // callback and its colours.
    auto *inert =
        window.show(new AppHeaderInfo({.title = QStringLiteral("Online"), .value = QStringLiteral("12")}));
    auto *tappable = window.show(new AppHeaderInfo(
        {.title = QStringLiteral("Online"), .value = QStringLiteral("12"), .colorSet = set, .onTap = [&] {
             ++taps;
         }}));
    // Moved below the first figure, as both were placed at the same spot in the window.
    tappable->move(0, 60);
    QApplication::processEvents();
    for (auto *figure : {inert, tappable}) {
        // Colours at rest are read before the pointer enters, so the comparison shows a reaction
        // and not just a different colour set.
        const auto idle = figure->frame()->colors();
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(figure->frame(), &enter);
        const bool interactive = figure == tappable;
        EXPECT_EQ(figure->frame()->colors() != idle, interactive);
        EXPECT_EQ(figure->frame()->cursor().shape(), interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // An interactive figure must be reachable by keyboard too; the inert one stays out of the
        // focus order.
        EXPECT_EQ(figure->frame()->focusPolicy() != Qt::NoFocus, interactive);
    }
    EXPECT_EQ(tappable->frame()->figure()->description().valueColor, set.main);
    QTest::mouseClick(tappable->frame(), Qt::LeftButton);
    tappable->frame()->setFocus();
    QTest::keyClick(tappable->frame(), Qt::Key_Space);
    // One tap from the mouse click and one from the Space key, which needs the focus set just
    // before.
    EXPECT_EQ(taps, 2);
    // There is no callback to run here, and the click has to get by without one.
    QTest::mouseClick(inert->frame(), Qt::LeftButton);
}

TEST(AppHeaderInfoTest, AFigureWithAMenuOpensItFromItsFrame)
{
    Window window;
    // Counts how often the menu's content is built. A count of 1 after the key press means it was
    // built for this opening and not beforehand.
    int built = 0;
    auto *figure =
        window.show(new AppHeaderInfo({.title = QStringLiteral("Interval"),
                                       .value = QStringLiteral("15 s"),
                                       .menuBuilder = [&](const PopoverMenuContentBuilderParams &) {
                                           ++built;
                                           return new QLabel(QStringLiteral("menu"));
                                       }}));
    QApplication::processEvents();
    ASSERT_NE(figure->menuButton(), nullptr);
    EXPECT_NE(figure->frame()->findChild<UiIcon *>(), nullptr); // the chevron
    // The key press needs the focus, which sits on the frame and not on the menu button: the frame
    // has to pass the opening on.
    figure->frame()->setFocus();
    QTest::keyClick(figure->frame(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(built, 1);
}

TEST(AppHeaderInfoTest, AFigureWithoutATitleCentresItsValue)
{
    Window window;
    auto *figure = window.show(
        new AppHeaderInfo({.value = QStringLiteral("Main hall"),
                           .menuBuilder = [](const PopoverMenuContentBuilderParams &) { return new QLabel; },
                           .fixedWidth = 140}));
    // Given again as the list's results come, still without a title.
    figure->setValues({.value = QStringLiteral("Main hall")});
    QApplication::processEvents();
    const AppValueGroup *group = figure->frame()->figure();
    // Works out the value's rectangle with the painter's own layout function for the group's
    // current size, so the test compares where the text is drawn and not just where the widget
    // lies.
    const QRectF value = AppValueGroupPainter::layout(*UiTheme::of(group), group->description(),
                                                      {.hideDivider = true}, QRectF(group->rect()))
                             .value;
    // The rectangle is in the group's coordinates and the height is the frame's, hence the
    // mapping. One pixel of tolerance covers rounding.
    EXPECT_NEAR(group->mapTo(figure->frame(), value.center()).y(), figure->frame()->height() / 2.0, 1);
}

TEST(AppHeaderInfoTest, ProgressDrawsALevelBarOfTheValueGroupsHeight)
{
    Window window;
    auto *figure = window.show(
        new AppHeaderInfo({.title = QStringLiteral("Load"), .value = QStringLiteral("0"), .progress = 0}));
    QApplication::processEvents();
    // The rectangle of the whole bar, not of its filled part: with progress 0 it is still 20 high
    // and 4 wide.
    const QRectF bar = figure->frame()->levelBarRect();
    EXPECT_DOUBLE_EQ(bar.height(), 35 - 15);
    EXPECT_DOUBLE_EQ(bar.width(), 4);
    EXPECT_EQ(figure->frame()->height(), 40);
}

TEST(AppStreamSubjectBuilderTest, ShowsTheCurrentValueAtOnceThenEveryNewOne)
{
    StreamSubject<int> subject{5};
    // Counted to catch a value delivered twice: two views build once each for 5 and once each for
    // 6, which makes 4.
    int builds = 0;
    const auto label = [&](int value) {
        ++builds;
        return new QLabel(QString::number(value));
    };
    AppStreamSubjectBuilder<int> first(subject, label);
    EXPECT_EQ(static_cast<QLabel *>(first.child())->text(), QStringLiteral("5"));
    // A second view over a subject that already has a listener shows it too, and both follow.
    AppStreamSubjectBuilder<int> second(subject, label);
    // The second view adds a single build, so joining a subject that is in use neither rebuilds
    // the first view nor builds the second one twice.
    EXPECT_EQ(builds, 2);
    subject.add(6);
    EXPECT_EQ(static_cast<QLabel *>(first.child())->text(), QStringLiteral("6"));
    EXPECT_EQ(static_cast<QLabel *>(second.child())->text(), QStringLiteral("6"));
    EXPECT_EQ(builds, 4);
}

// With these numbers a page moves by 360, nine tenths of the viewport: 100 + 360 = 460. Results
// are then held between 0 and the maximum, so 980 + 45 gives 1000 and 300 - 360 gives 0. An edge
// ignores the offset.
TEST(ScrollActionTest, TargetsStayWithinTheList)
{
    using Kind = ScrollAction::Kind;
    struct Case {
        Kind kind;
        ScrollDirection direction;
        double offset;
        double target;
    };
    // Maximum 1000, viewport 400, step 45.
    const Case cases[] = {
        {Kind::step, ScrollDirection::down, 100, 145}, {Kind::step, ScrollDirection::down, 980, 1000},
        {Kind::step, ScrollDirection::up, 20, 0},      {Kind::page, ScrollDirection::down, 100, 460},
        {Kind::page, ScrollDirection::up, 300, 0},     {Kind::page, ScrollDirection::down, 700, 1000},
        {Kind::edge, ScrollDirection::down, 10, 1000}, {Kind::edge, ScrollDirection::up, 500, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ScrollAction::target(c.kind, c.direction, c.offset, 1000, 400, 45), c.target);
}

TEST(ScrollActionTest, StepAnimatesTheScrollBarByNineUnits)
{
    QScrollBar bar;
    bar.setRange(0, 1000);
    // Ten short of the end, so that the step of 45 would reach 1035 and has to stop at 1000.
    bar.setValue(990);
    ScrollAction step(ScrollAction::Kind::step, &bar, UiTheme::light(1));
    step.invoke(ScrollDirection::down);
    // The first animation must have arrived before the second step starts, because the expected
    // 955 is 1000 - 45.
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar.value() == 1000; })) << bar.value();
    step.invoke(ScrollDirection::up);
    EXPECT_TRUE(testing_support::waitUntil([&] { return bar.value() == 955; })) << bar.value();
}

TEST(AppLoaderTest, PairsTurnTheirWaysAndRepeat)
{
    EXPECT_DOUBLE_EQ(AppLoader::outerTurns(0), 0);
    EXPECT_NEAR(AppLoader::outerTurns(1.5), 1.5, 1e-9);
    EXPECT_NEAR(AppLoader::outerTurns(3.0001), 0, 1e-3); // starts again
    EXPECT_DOUBLE_EQ(AppLoader::innerTurns(0), 0.25);
    EXPECT_NEAR(AppLoader::innerTurns(2.5), -2.5, 1e-9);
    EXPECT_NEAR(AppLoader::innerTurns(4.9999), -5.25, 1e-3);
    // Its animation ends with the widget.
    auto *loader = new AppLoader;
    // The animation runs from construction, without the loader being shown or placed in a window.
    EXPECT_TRUE(loader->isAnimating());
    delete loader;
}

TEST(AppTitledBackMenuItemTest, APointerMovingOverTheRowShowsTheBackText)
{
    Window window;
    int taps = 0;
    auto *item = window.show(new AppTitledBackMenuItem(QStringLiteral("Pools"), [&] { ++taps; }));
    QEvent away(QEvent::Leave); // wherever the pointer starts
    QApplication::sendEvent(item, &away);
    EXPECT_EQ(item->shownText(), QStringLiteral("Pools"));
    // A page opened by a click puts the row under the pointer at rest: it keeps its title.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(item, &enter);
    EXPECT_EQ(item->shownText(), QStringLiteral("Pools"));
    // A move, unlike the enter above, is a sign of the user's hand, so this is the event that
    // switches the text.
    QTest::mouseMove(item, QPoint(3, 2));
    EXPECT_EQ(item->shownText(), QStringLiteral("Back"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(item, &leave);
    EXPECT_EQ(item->shownText(), QStringLiteral("Pools"));
    // A click counts whichever text is shown; here the pointer has left and the title is back.
    QTest::mouseClick(item, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST(AppCommandsDialogTest, CountsTheSelectedItemsAndHasThePalettesGeometry)
{
    Window window;
    auto *dialog = window.show(new AppCommandsDialog(nullptr, 3, new QWidget));
    EXPECT_EQ(dialog->countTag()->findChild<UiText *>()->text(), QStringLiteral("3 selected"));
    // The geometry functions are static and take the theme, so no dialog is needed for them; the
    // figures below are those for scale 1.
    const UiTheme &theme = *UiTheme::light(1);
    EXPECT_DOUBLE_EQ(AppCommandsDialog::getDialogWidth(theme), 520);
    EXPECT_DOUBLE_EQ(AppCommandsDialog::getDialogHeight(theme), 400);
    EXPECT_EQ(AppCommandsDialog::getCloseButtonOffset(theme), QPointF(0, -10));
    EXPECT_EQ(AppCommandsDialogFooter::getPadding(theme), QMarginsF(20, 7.5, 20, 7.5));
}

// Sets up the services an error widget uses: logging on the scope's settings, a scripted file
// picker and notifications. The picker and the notifications are process-wide, so TearDown takes
// them back and the next test starts without old notes.
class AppErrorWidgetTest : public testing::Test {
protected:
    void SetUp() override
    {
        LoggingService::initialize(scope.engine->settingsService);
        SafeFilePicker::setDialogs(dialogs);
        NotificationService::initialize(std::make_shared<CountingNotificator>());
    }
    void TearDown() override
    {
        SafeFilePicker::setDialogs(nullptr);
        NotificationService::dispose();
    }

    // The notification service needs a notificator; this one does nothing, and the tests read the
    // service's own list.
    struct CountingNotificator : Notificator {
        void add() override { }
        void remove() override { }
    };

    // Counts warnings with this exact text in the log's memory, or gives 0 when there is no memory
    // output. Earlier entries may be counted too, so callers compare with a count taken before.
    static int warnings(const QString &text)
    {
        const auto output = LoggingService::instance()->memoryOutput();
        if (!output)
            return 0;
        const auto &events = output->events();
        return int(std::count_if(events.begin(), events.end(), [&](const LogEvent &event) {
            return event.level == LogLevel::warning && event.message.message == text;
        }));
    }

    testing_support::ShellScope scope;
    std::shared_ptr<testing_support::ScriptedFileDialogs> dialogs =
        std::make_shared<testing_support::ScriptedFileDialogs>();
};

TEST_F(AppErrorWidgetTest, AViewThatThrowsIsReplacedAndLoggedOnce)
{
    const int before = warnings(QStringLiteral("Widget error displayed:"));
    // The lambda states its return type because a body that only throws would be deduced as void.
    // buildGuarded catches the exception and returns a replacement, which the caller owns like the
    // view itself.
    std::unique_ptr<QWidget> shown(buildGuarded([]() -> QWidget * { throw std::runtime_error("no rows"); }));
    auto *error = qobject_cast<AppErrorWidget *>(shown.get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(warnings(QStringLiteral("Widget error displayed:")), before + 1);
    const auto texts = error->findChildren<UiText *>();
    QStringList shownTexts;
    for (const UiText *text : texts)
        shownTexts << text->text();
    // Other texts on the widget, such as those of its buttons, are allowed; the two messages must
    // be among them.
    EXPECT_THAT(shownTexts,
                testing::IsSupersetOf({QStringLiteral("Oops! Error happened!"),
                                       QStringLiteral("Looks like there is something wrong.\nWe\u2019ll "
                                                      "fix it as soon as we receive the error details.")}));
    // A view that builds is shown as it is.
    std::unique_ptr<QWidget> fine(buildGuarded([] { return new QLabel; }));
    EXPECT_NE(qobject_cast<QLabel *>(fine.get()), nullptr);
}

TEST_F(AppErrorWidgetTest, SaveReportWritesTheRunningSessionsLog)
{
    // The previous session left a log of its own; the report must be of this one.
    testing_support::ShellScope::write(*LoggingService::lastSessionFilePath(), "previous session\n");
    // Written before the report is saved, so it must be found in the file and tells this session's
    // log from the planted one.
    LoggingService::logger(LoggerNamesEnum::ui).i(QStringLiteral("this session's line"));
    const QString target = scope.tmp.filePath(QStringLiteral("report.log"));
    // The picker gives this path back as if the user had chosen it; the name the widget proposed
    // is recorded separately and need not match it.
    dialogs->answer = target;
    AppErrorWidget error(std::make_exception_ptr(std::runtime_error("x")));
    error.show();
    QTest::mouseClick(error.saveReportButton(), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFile::exists(target); }));
    EXPECT_EQ(dialogs->proposedName, QStringLiteral("diag-report.log"));
    const QByteArray report = testing_support::ShellScope::read(target);
    EXPECT_TRUE(report.contains("this session's line"));
    EXPECT_FALSE(report.contains("previous session"));
    // The message is waited for on its own, since the file can exist before its saving has been
    // announced.
    ASSERT_TRUE(testing_support::waitUntil(
        [] { return NotificationService::instance().notifications().size() == 1; }));
    EXPECT_EQ(NotificationService::instance().notifications().front()->message(),
              QStringLiteral("settings_dialog.logs.diag_report_saved"));
}

TEST_F(AppErrorWidgetTest, AReportThatCannotBeWrittenSaysWhyAndACancelledOneSaysNothing)
{
    // A file where the report's folder should be: nothing can be written under it.
    testing_support::ShellScope::write(scope.tmp.filePath(QStringLiteral("taken")), "a file\n");
    struct Case {
        std::optional<QString> answer;
        std::optional<NotificationTypeEnum> announced;
    };
    const Case cases[] = {
        {scope.tmp.filePath(QStringLiteral("taken/report.log")), NotificationTypeEnum::error},
        {std::nullopt, std::nullopt},
    };
    AppErrorWidget error(std::make_exception_ptr(std::runtime_error("x")));
    error.show();
    for (const Case &c : cases) {
        dialogs->answer = c.answer;
        // Taken before the click, so the wait can tell this question from the one in the row
        // before. It also waits for the button to stop loading: by then the attempt has ended and
        // a missing message really means silence.
        const int asked = dialogs->asked;
        QTest::mouseClick(error.saveReportButton(), Qt::LeftButton);
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return dialogs->asked > asked && !error.saveReportButton()->isLoading(); }));
        const auto &shown = NotificationService::instance().notifications();
        // One message for the failed write and none for the cancelled picker.
        ASSERT_EQ(shown.size(), c.announced ? 1u : 0u)
            << c.answer.value_or(QStringLiteral("cancelled")).toStdString();
        if (c.announced) {
            EXPECT_EQ(shown.front()->type(), *c.announced);
            EXPECT_EQ(shown.front()->message(), QStringLiteral("settings_dialog.logs.diag_report_failed"));
            // The reason names the full path followed by the system's own text, which arises
            // because "taken" is a file and not a folder.
            EXPECT_EQ(shown.front()->messageArgs().value(QStringLiteral("reason")),
                      *c.answer + QStringLiteral(" was not written: Not a directory"));
            // Removed so that the cancelled row, which expects an empty list, does not find this
            // message.
            NotificationService::instance().remove(shown.front());
        }
    }
}

} // namespace

namespace {

// Real drags of real paths, sent as Qt's drag events to a drop zone in a window.
class AppDropTargetTest : public testing::Test {
protected:
    AppDropTargetTest()
    {
        // The folder and the two empty files are real, because the zone tells files from folders
        // and from paths that are gone. Each QFile closes at the end of its round.
        QDir(tmp.path()).mkpath(QStringLiteral("folder"));
        for (const char *name : {"a.bin", "b.bin"}) {
            QFile file(tmp.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
        }
        // Each call of the callback adds one entry to files, so the tests can count calls as well
        // as look at the paths.
        zone =
            window.show(new AppDropTarget(new QLabel(QStringLiteral("content")), QStringLiteral("Drop here"),
                                          [this](const QStringList &paths) { files.push_back(paths); }));
        zone->resize(300, 120);
        other = window.show(new QLabel(QStringLiteral("elsewhere")));
        other->setAcceptDrops(true);
        // Placed below the zone, which ends at 120, so the two don't overlap.
        other->move(0, 200);
    }

    // Builds the URLs from names without looking at the disk, so a path that no longer exists can
    // be dragged too. The events hold only a pointer, so the caller keeps the data alive until
    // they have been sent.
    std::unique_ptr<QMimeData> mime(const QStringList &names) const
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &name : names)
            urls << QUrl::fromLocalFile(tmp.filePath(name));
        data->setUrls(urls);
        return data;
    }

    void enter(QWidget *target, const QMimeData *data)
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Sends the enter before the drop, in the order of a real drag, so the overlay is up when the
    // drop arrives.
    void drop(const QStringList &names)
    {
        const auto data = mime(names);
        enter(zone, data.get());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &event);
    }

    QTemporaryDir tmp;
    Window window;
    AppDropTarget *zone;
    QLabel *other;
    std::vector<QStringList> files;
};

TEST_F(AppDropTargetTest, FilesGoToTheFilesCallbackAndVanishedPathsNowhere)
{
    drop({QStringLiteral("a.bin"), QStringLiteral("folder"), QStringLiteral("b.bin")});
    // Two files in one drop give one call with both paths, in the order they were dragged and
    // without the folder.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0], testing::ElementsAre(tmp.filePath(QStringLiteral("a.bin")),
                                               tmp.filePath(QStringLiteral("b.bin"))));
    QFile::remove(tmp.filePath(QStringLiteral("a.bin")));
    drop({QStringLiteral("a.bin")});
    // Still one call: when no path is left the callback is not run at all, not even with an empty
    // list.
    EXPECT_EQ(files.size(), 1u);
    EXPECT_FALSE(zone->isOverlayShown()); // a drop ends the drag
}

TEST_F(AppDropTargetTest, OverlayFollowsTheDragOverTheWindowAndMarksTheZone)
{
    const auto data = mime({QStringLiteral("a.bin")});
    // The drag enters another widget of the same window: the zone shows its overlay to say where
    // to drop, but it is not active and keeps the plain outline.
    enter(other, data.get());
    EXPECT_TRUE(zone->isOverlayShown());
    EXPECT_FALSE(zone->isActive());
    EXPECT_EQ(zone->outlineColor(), UiTheme::light(1)->colorScheme().lines().line1);
    enter(zone, data.get());
    EXPECT_TRUE(zone->isActive());
    EXPECT_EQ(zone->outlineColor(), UiTheme::light(1)->colorScheme().accent().tint50);
    // Leaving the window: no enter follows the leave.
    QDragLeaveEvent leave;
    QApplication::sendEvent(zone, &leave);
    // Waited for, because the overlay does not have to be gone when the leave event has been
    // handled: a drag moving on to another widget sends a leave as well, followed by an enter.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !zone->isOverlayShown(); }));
}

} // namespace
