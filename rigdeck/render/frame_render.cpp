// Shows the app screen frame and the common views in a real window on the X screen named by
// DISPLAY (run it under xvfb-run -a) in each palette at scales 1.0 and 0.75, and saves what the
// screen shows as PNG files in the folder given as the argument, for a person to look at:
// the app screen with the logs panel open and at its tallest, the four kinds of card and a
// task's card, a column of more cards than the window holds (at rest and scrolled to its
// oldest), the side drawer, the drop place, the about dialog, the header at 999 and 1000 px and
// under the May 4 season, a page pushed and a page popped part of the way through their
// transitions, a gallery, and a figure's menu and hot key hints over it (windows of their own,
// shaped where nothing composites); and once, a notification and the drawer through the live
// switches of theme, scale and language, and the splash of the Halloween season holding at 0.8.
// A second argument runs one part alone: a palette (light, dark, blue_night) or once.

#include "app_infrastructure/seasonal_theme.h"
#include "engine_scope.h"
#include "fake_clock.h"
#include "models/miner/miner.h"
#include "models/notification_service/notification_service.h"
#include "models/tasks/implementations/unlock_task.h"
#include "navigation/page_transition.h"
#include "render_support.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/app_about_dialog.h"
#include "screens/common/app_screen/app_screen.h"
#include "screens/common/app_screen/app_screen_content.h"
#include "screens/common/app_screen/app_screen_end_drawer.h"
#include "screens/common/app_screen/logs/app_screen_logs_output.h"
#include "screens/common/notifications/ui_notificator.h"
#include "screens/common/value_group/app_value_group.h"
#include "screens/common/widgets/app_commands_dialog.h"
#include "screens/common/widgets/app_drop_target.h"
#include "screens/common/widgets/app_error_widget.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/common/widgets/app_hot_key.h"
#include "screens/common/widgets/app_loader.h"
#include "screens/common/widgets/app_logo.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/splash_screen/app_splash_screen.h"
#include "services/logging_service/logging_service.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_task_service/miners_task_service.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

using render_support::settle;
using render_support::Shooter;
using render_support::Window;

// A short menu of the kit's rows, as the figures' menus are.
QWidget *figureMenu(const UiThemePtr &theme, const PopoverMenuContentBuilderParams &params)
{
    // The rows are kept in a bare widget with no margins or spacing, so they touch one another,
    // and the wrapper receives them as one content widget. A tap on a row chooses nothing and only
    // runs the close callback that came with the builder's parameters.
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const char *text : {"Every 5 s", "Every 15 s", "Every minute"}) {
        auto *row = new UiMenuListItem(QString::fromLatin1(text));
        row->setOnTap(params.close);
        column->addWidget(row);
    }
    return new UiDefaultMenuWrapper(theme, rows);
}

// A button that shows its hot key under it while the pointer is over it.
QWidget *hotKeyButton(const QString &text, AppHotKeySpec spec)
{
    // The object name goes on the button itself, not on the wrapper that is returned, because main
    // finds the buttons by this name to send them an enter event. If the two names differ, the
    // popovers picture has no hints.
    auto *button = new UiButton(text);
    button->setOnPressed([] {});
    button->setObjectName(QStringLiteral("hot-key-button"));
    return withHotKeyTooltip(button, std::move(spec));
}

// Builds one page with the common views in a grid of two columns: value groups, header figures and
// hot keys in rows across both columns, then the palette beside the menu pieces, the drop target
// beside the loader, and the error view at the bottom. The widgets are made without a parent and
// get the page as parent when their layouts join its grid, so deleting the page deletes them too.
QWidget *gallery(const UiThemePtr &theme)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setSpacing(16);
    auto *groups = new QHBoxLayout;
    groups->addWidget(new AppValueGroup({.value = QStringLiteral("1450"),
                                         .valueUnits = QStringLiteral(" W"),
                                         .label = QStringLiteral("Power")},
                                        {.hideDivider = true}));
    // A group with no value, only an icon and a label, to show how the layout copes without one.
    groups->addWidget(new AppValueGroup({.label = QStringLiteral("No value"), .icon = AppIcons::warning}));
    groups->addWidget(new AppValueGroup({.value = QStringLiteral("110.5"),
                                         .valueUnits = QStringLiteral(" TH/s"),
                                         .label = QStringLiteral("Hashrate"),
                                         .size = AppValueGroupSizeEnum::small}));
    // The text is far wider than the 90 given as the fixed width, so this group shows the eliding.
    groups->addWidget(new AppValueGroup({.value = QStringLiteral("A very long value that is elided"),
                                         .label = QStringLiteral("Fixed 90"),
                                         .fixedWidth = 90}));
    groups->addWidget(new AppValueGroup({.value = QStringLiteral("72"), .label = QStringLiteral("Reversed")},
                                        {.reverseValueOrder = true}));
    groups->addStretch(1);
    grid->addLayout(groups, 0, 0, 1, 2);

    auto *figures = new QHBoxLayout;
    const UiColorScheme scheme = UiColorScheme::dark();
    figures->addWidget(
        new AppHeaderInfo({.title = QStringLiteral("Devices"), .value = QStringLiteral("1,024")}));
    figures->addWidget(new AppHeaderInfo({.title = QStringLiteral("Online"),
                                          .value = QStringLiteral("1,000"),
                                          .colorSet = scheme.success(),
                                          .onTap = [] {},
                                          .progress = 0.97}));
    // A progress of 0 is given here on purpose: it is a level that is empty, unlike the figures
    // that set no progress at all.
    figures->addWidget(new AppHeaderInfo({.title = QStringLiteral("Empty level"),
                                          .value = QStringLiteral("0"),
                                          .colorSet = scheme.error(),
                                          .progress = 0}));
    // The only figure here with a menu, so the one main opens for the popovers picture. The
    // builder captures the theme by value because it runs when the menu is shown, after this
    // function has returned.
    figures->addWidget(
        new AppHeaderInfo({.title = QStringLiteral("Refresh"),
                           .value = QStringLiteral("15 s"),
                           .menuBuilder = [theme](const PopoverMenuContentBuilderParams &params) {
                               return figureMenu(theme, params);
                           }}));
    figures->addStretch(1);
    grid->addLayout(figures, 1, 0, 1, 2);

    auto *keys = new QHBoxLayout;
    keys->addWidget(new AppHotKey({.label = QStringLiteral("A"), .withCtrl = true}));
    keys->addWidget(new AppHotKey({.label = QStringLiteral("1"), .withCtrl = true, .withAlt = true}));
    keys->addWidget(new AppHotKey({.label = QStringLiteral("ESC"), .description = QStringLiteral("cancel")}));
    keys->addWidget(new AppHotKey(
        {.label = QStringLiteral("ESC"), .description = QStringLiteral("inverted"), .invert = true}));
    keys->addWidget(new AppHotKey({.icon = AppIcons::arrowUp}));
    keys->addWidget(new AppHotKey({.icon = AppIcons::enter, .withCtrl = true}));
    keys->addWidget(new AppLogo);
    keys->addWidget(
        hotKeyButton(QStringLiteral("Select all"), {.label = QStringLiteral("A"), .withCtrl = true}));
    keys->addWidget(hotKeyButton(QStringLiteral("Close"),
                                 {.label = QStringLiteral("ESC"), .description = QStringLiteral("close")}));
    keys->addStretch(1);
    grid->addLayout(keys, 2, 0, 1, 2);

    // A plain label takes the place of the palette's list of commands, so the frame of the palette
    // can be drawn without any device list behind it.
    auto *commands = new QLabel(QStringLiteral("commands…"));
    auto *palette = new AppCommandsDialog(nullptr, 3, commands);
    palette->setFixedSize(520, 150);
    grid->addWidget(palette, 3, 0);
    auto *side = new QVBoxLayout;
    side->addWidget(new AppTitledBackMenuItem(QStringLiteral("Pools"), [] {}));
    side->addWidget(new AppCommandsDialogFooter);
    grid->addLayout(side, 3, 1);

    // The callback ignores the dropped paths. No drag is sent to this target, so the gallery shows
    // it at rest; the look during a drag is shot on the app screen in main.
    auto *zone = new AppDropTarget(new QLabel(QStringLiteral("drop zone")),
                                   QStringLiteral("Drop a folder here"), [](const QStringList &) {});
    zone->setFixedSize(300, 120);
    grid->addWidget(zone, 4, 0);
    auto *loader = new AppLoader;
    grid->addWidget(loader, 4, 1, Qt::AlignCenter);
    // The builder throws on purpose: buildGuarded turns the exception into the error widget, which
    // is what the gallery is to show.
    auto *error = buildGuarded([]() -> QWidget * { throw std::runtime_error("gallery"); });
    error->setFixedHeight(260);
    grid->addWidget(error, 5, 0, 1, 2);
    return page;
}

// A page to move over the gallery: the page colour, a title and the loader.
QWidget *plainPage(const UiThemePtr &theme)
{
    // A plain child widget does not paint a background of its own, so the fill is turned on and
    // the Window colour is set to the page colour. Without both, the gallery beneath would show
    // through the moving page and the edge of the transition would be lost.
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette colors = page->palette();
    colors.setColor(QPalette::Window, theme->colorScheme().bg().pageColor());
    page->setPalette(colors);
    auto *column = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("A page in transition"));
    title->setStyleSheet(QStringLiteral("color: %1").arg(theme->colorScheme().text().primary().name()));
    column->addWidget(title, 0, Qt::AlignCenter);
    column->addWidget(new AppLoader, 1);
    return page;
}

// A page pushed over the gallery, shot a sixth of the way in, and a page popped off it, shot a
// third of the way out.
void shootTransitions(Shooter &shooter, const UiThemePtr &theme, const QString &suffix)
{
    // The first pass pushes the page and the second pops it, each in a new window with new pages,
    // so nothing of the finished push is left in the picture of the pop.
    for (const bool leaving : {false, true}) {
        Window window(theme, QSize(1000, 700));
        auto *stack = new QWidget;
        window.show(stack);
        QWidget *under = gallery(theme);
        QWidget *moving = plainPage(theme);
        // The stack has no layout, so each page is given the full size of the window by hand.
        // Having the stack as parent also makes it the owner of both pages.
        for (QWidget *page : {under, moving}) {
            page->setParent(stack);
            page->setGeometry(window.window.rect());
        }
        // The transition reads this clock instead of real time, so the time that taking a picture
        // needs does not move the pages. The fractions named above fit a run of 300 ms: 50 / 300
        // is a sixth, 100 / 300 a third.
        const auto clock = std::make_shared<FakeClock>();
        auto *transition = new PageTransition(moving, under, leaving, clock, stack);
        clock->advance(leaving ? 100ms : 50ms);
        shooter.shoot(&window.window, QString::fromLatin1(leaving ? "page_pop" : "page_push") + suffix);
        // Brought to its end while the window and both pages still exist, rather than being left
        // half way when they are destroyed.
        transition->finish();
    }
}

// Puts up one card of each notification kind and then the card of a real task. It returns only
// when that task has ended, so a picture taken right after shows its result. The cards go to the
// shared NotificationService and outlive the window, so callers end with clearCards.
void postCards(const std::shared_ptr<SettingsService> &settings)
{
    auto &service = NotificationService::instance();
    service.add(std::make_shared<AppNotification>(QStringLiteral("notifications.task_empty"), nullptr,
                                                  NotificationTypeEnum::information, 0ms));
    service.add(std::make_shared<SuccessNotification>(
        QStringLiteral("settings_dialog.logs.diag_report_saved"), nullptr, 0ms));
    service.add(
        std::make_shared<WarningNotification>(QStringLiteral("notifications.task_empty"), nullptr, 0ms));
    service.add(
        std::make_shared<ErrorNotification>(QStringLiteral("notifications.task_empty"), nullptr, 0ms));
    // A real task over ten simulated devices, one of a family without a repository.
    const MinerFactory records(settings);
    // Ten records with consecutive addresses. The fifth one (i == 4) has the unknown vendor and
    // the others the mock one, so the task meets both cases.
    MinersTask::Miners miners;
    for (int i = 0; i < 10; ++i)
        miners.push_back(records.make(Farm(QStringLiteral("fleet"), {}),
                                      DeviceIpAddress::fromIpCode(0xC6120001 + i), 0,
                                      i == 4 ? FirmwareVendorEnum::unknown : FirmwareVendorEnum::mock));
    // The coroutine gets the task and the flag as parameters, not captures: parameters are kept in
    // the coroutine's own frame, while the lambda object is gone once this statement ends.
    // Exceptions are swallowed so that the flag is set on failure too; otherwise the loop below
    // would never end.
    bool done = false;
    auto run = [](std::shared_ptr<UnlockTask> task, bool *done) -> QCoro::Task<void> {
        try {
            co_await MinersTaskService::instance()->addTaskToQueue(task);
        } catch (...) { }
        *done = true;
    }(std::make_shared<UnlockTask>(miners), &done);
    // Runs the event loop by hand until the task is over, which also keeps the local flag alive
    // for as long as the coroutine may write to it. The held task started in main is still
    // unfinished at this point, so the queue has to run tasks side by side for this wait to end.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The records are disposed of only now, when the task no longer works on them.
    for (const auto &miner : miners)
        miner->dispose();
}

void postMoreCards(int count)
{
    // The two texts take turns, starting with the failed report at i = 0, so a count of 12 gives
    // six of each. Both are given the reason argument.
    for (int i = 0; i < count; ++i)
        NotificationService::instance().add(std::make_shared<WarningNotification>(
            i % 2 ? QStringLiteral("notifications.task_empty")
                  : QStringLiteral("settings_dialog.logs.diag_report_failed"),
            nullptr, std::chrono::milliseconds(0),
            AppNotification::MessageArgs{
                {QStringLiteral("reason"),
                 QStringLiteral("diag-report.log was not written: No space left on device")}}));
}

void clearCards()
{
    // Asks for the list again on each pass, since every removal changes it. The loop relies on
    // remove taking the card out before it returns.
    while (!NotificationService::instance().notifications().empty())
        NotificationService::instance().remove(NotificationService::instance().notifications().front());
}

// A task that runs until told, for the header's ring.
class HeldTask : public NotifiableTask {
public:
    // The task has 10 iterations, of which only those numbered below 4 can finish before the gate
    // opens. The header's ring therefore stands still at the same level in all the pictures.
    HeldTask() : NotifiableTask(std::nullopt, 10, false, QStringLiteral("held")) { }
    std::any getIterationParam(int iteration) override { return iteration; }
    // Public so that main can open it after the last picture.
    Completer<void> gate;

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any) override
    {
        // Iterations 0 to 3 return at once; from 4 on they wait for the gate. After it is
        // completed the wait is over at once and the remaining iterations run through.
        if (iteration >= 4)
            co_await gate.future();
        co_return iteration;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Declared first, so it is destroyed last: the shooter used throughout is a reference into it,
    // and its sandbox home serves as the dropped folder further down.
    render_support::Program program(argc, argv, "frame_render");
    Shooter &shooter = program.shooter;

    const render_support::LoggedEngine engine;
    // Shared between the queue, which runs the task, and main, which needs the gate at the end. It
    // is queued before any window is made, so each header starts with a task already in progress.
    const auto held = std::make_shared<HeldTask>();
    auto heldRun = MinersTaskService::instance()->addTaskToQueue(held);
    for (int i = 0; i < 30; ++i)
        LoggingService::logger(i % 3 ? LoggerNamesEnum::ui : LoggerNamesEnum::api)
            .log(i % 7 == 0 ? LogLevel::warning : (i % 11 == 0 ? LogLevel::error : LogLevel::info),
                 QStringLiteral("Line %1 of the render session").arg(i),
                 i % 11 == 0 ? std::optional(QStringLiteral("timeout")) : std::nullopt);

    // The names serve both as the value of the second argument and as part of the picture names.
    // The themes are kept as functions because each one is made anew for every scale.
    const std::pair<const char *, UiThemePtr (*)(double)> palettes[] = {
        {"light", &UiTheme::light}, {"dark", &UiTheme::dark}, {"blue_night", &UiTheme::blueNight}};
    for (const auto &[paletteName, make] : palettes) {
        if (!program.runs(paletteName))
            continue;
        for (const double scale : {1.0, 0.75}) {
            const UiThemePtr theme = make(scale);
            // Gives names such as app_logs_dark_100.png. Any scale other than 1 is labelled 75, so
            // a third scale needs a label of its own here or its pictures would take the names of
            // the 0.75 ones.
            const QString suffix =
                QStringLiteral("_%1_%2").arg(QLatin1String(paletteName)).arg(scale == 1 ? "100" : "75");
            {
                Window window(theme, QSize(1280, 832));
                auto *screen = new AppScreen(&window.window);
                window.show(screen);
                screen->isLogsOpenedSubject().add(true);
                shooter.shoot(&window.window, QStringLiteral("app_logs") + suffix);
                // At its tallest: the window's height less 250, its tool bar still in view.
                screen->content()->logsOutput()->containerHeightSubject().add(10000);
                shooter.shoot(&window.window, QStringLiteral("app_logs_tallest") + suffix);
                // The ordinary height is put back before the panel is closed, so the oversized
                // request does not stay behind as its height.
                screen->content()->logsOutput()->containerHeightSubject().add(
                    AppScreenLogsOutput::defaultHeight);
                screen->isLogsOpenedSubject().add(false);

                postCards(engine.settingsService);
                shooter.shoot(&window.window, QStringLiteral("cards") + suffix);
                // More cards than the window holds: the newest in place, the column scrollable
                // to its oldest.
                postMoreCards(12);
                shooter.shoot(&window.window, QStringLiteral("cards_stack") + suffix);
                // Moves only a visible bar that sits exactly two levels below the window, which is
                // where the column of cards has its own; bars nested deeper in the screen stay
                // where they are. The top of the column, value 0, holds the oldest card.
                for (auto *bar : window.window.findChildren<QScrollBar *>())
                    if (bar->isVisible() && bar->parentWidget()->parentWidget() == &window.window)
                        bar->setValue(0);
                shooter.shoot(&window.window, QStringLiteral("cards_stack_oldest") + suffix);
                // The notification service is shared by all windows, so cards left here would
                // cover the drawer and appear again in the windows that follow.
                clearCards();

                screen->endDrawer()->open();
                shooter.shoot(&window.window, QStringLiteral("drawer") + suffix);
                screen->endDrawer()->close();

                AppDialogs::networkGroupListController() = reinterpret_cast<NetworkGroupListController *>(8);
                // The drag is simulated by sending the event straight to the screen, with an
                // existing folder as its content. The event keeps a pointer to the mime data and
                // not a copy, so mime has to live until the event has been delivered.
                QMimeData mime;
                mime.setUrls({QUrl::fromLocalFile(program.sandbox.home.path())});
                QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, &mime, Qt::LeftButton,
                                      Qt::NoModifier);
                QApplication::sendEvent(screen, &enter);
                shooter.shoot(&window.window, QStringLiteral("drop") + suffix);
                // Ends the simulated drag so that the drop place is gone before the about dialog
                // is shot.
                QDragLeaveEvent leave;
                QApplication::sendEvent(screen, &leave);
                AppDialogs::networkGroupListController() = nullptr;

                auto about = showAppAboutDialog(screen);
                shooter.shoot(&window.window, QStringLiteral("about") + suffix);
                // The dialog was opened on the screen, so it is closed before the screen is
                // deleted.
                render_support::closeDialogs(window.window);
                delete screen;
            }
            // Two widths one pixel apart, so the pictures can be compared for what changes in the
            // header at 1000 px.
            for (const int width : {999, 1000}) {
                Window window(theme, QSize(width, 300));
                window.show(new AppScreen(&window.window));
                shooter.shoot(&window.window, QStringLiteral("header_%1").arg(width) + suffix);
            }
            // The season is global state. It is set before the screen is built, so the header is
            // made under it, and cleared right after the picture; otherwise the transitions, the
            // gallery and the next scale would be shot in the season too.
            SeasonalTheme::activeEgg().add(UiEggEnum::starWars);
            {
                Window window(theme, QSize(1000, 300));
                window.show(new AppScreen(&window.window));
                shooter.shoot(&window.window, QStringLiteral("header_star_season") + suffix);
            }
            SeasonalTheme::activeEgg().add(std::nullopt);
            shootTransitions(shooter, theme, suffix);
            {
                Window window(theme, QSize(1100, 820));
                window.show(gallery(theme));
                shooter.shoot(&window.window, QStringLiteral("gallery") + suffix);
                // The windows of their own over it: a figure's menu and the hot key hints.
                for (auto *figure : window.window.findChildren<AppHeaderInfo *>())
                    if (figure->menuButton())
                        figure->menuButton()->controller()->show();
                // The pointer is not moved; each button is told that it was entered. No leave
                // event follows, so the hints of both buttons stay open together, which a real
                // pointer could not bring about.
                for (auto *button : window.window.findChildren<QWidget *>(QStringLiteral("hot-key-button"))) {
                    QEvent enter(QEvent::Enter);
                    QApplication::sendEvent(button, &enter);
                }
                shooter.shoot(&window.window, QStringLiteral("popovers") + suffix);
            }
        }
    }
    if (program.runs("once")) {
        // A notification and the drawer open while theme, scale and language switch.
        Window window(UiTheme::dark(1.0), QSize(1280, 832));
        auto *screen = new AppScreen(&window.window);
        window.show(screen);
        // The cards and the drawer are up before the first switch, so the pictures show whether
        // widgets that already exist follow a new theme, scale and language, not just newly built
        // ones.
        postCards(engine.settingsService);
        screen->endDrawer()->open();
        shootLiveSwitches(shooter, window, QStringLiteral("live_frame"));
        clearCards();
        delete screen;
    }
    if (program.runs("once")) {
        SeasonalTheme::activeEgg().add(UiEggEnum::halloween);
        // With a clock that moves only when told, the splash stays at the chosen moment however
        // long the picture takes. The season has to be set before the splash is built.
        const auto clock = std::make_shared<FakeClock>();
        Window window(UiTheme::dark(1), QSize(1280, 832));
        window.show(new AppSplashScreen([] {}, false, clock));
        clock->advance(2s); // holding at 0.8: everything but the fade-out has played
        shooter.shoot(&window.window, QStringLiteral("splash_halloween"));
        SeasonalTheme::activeEgg().add(std::nullopt);
    }
    // Opened only after the last picture, so the ring never moves between shots, and before main
    // returns, so the task is not left waiting at the gate while the engine is taken down.
    held->gate.complete();
    return program.exitCode();
}
