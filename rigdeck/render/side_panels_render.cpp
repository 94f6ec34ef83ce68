// Shows the side panels and the product dialogs in real windows on the X screen named by
// DISPLAY (run it under xvfb-run -a) in the dark and light palettes, and saves them as PNG
// files in the folder given as the argument, for a person to look at: the task history with a
// running, a successful, a mixed and a failed entry (one expanded), a device's panel with its
// charts and a tooltip, once more with its link icon holding the keyboard (a simulated device,
// and a Kelvo device served by the device emulator this program starts on a loopback address
// of its own), the release notes (the Russian ones also scrolled to their end), the maker's
// page, the update dialog, and the import dialog over files of every kind (a one-group export,
// a list export, an address list, text that is not UTF-8 and a folder), once more with the
// drop zone holding the keyboard.

#include "emulated_fleet.h"
#include "engine_scope.h"
#include "fake_miner.h"
#include "models/tasks/implementations/reboot_task.h"
#include "render_support.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_screen/app_screen.h"
#include "screens/common/app_screen/app_screen_end_drawer.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/dialogs/device_info_dialog/device_info_dialog.h"
#include "screens/common/dialogs/device_info_dialog/device_info_dialog_chart.h"
#include "screens/common/dialogs/device_info_dialog/device_info_reads.h"
#include "screens/common/dialogs/import_groups_dialog/import_group_dialog_controller.h"
#include "screens/common/dialogs/import_groups_dialog/import_groups_dialog.h"
#include "screens/common/dialogs/product_dialogs/app_markdown_view.h"
#include "screens/common/dialogs/product_dialogs/product_dialogs.h"
#include "screens/common/dialogs/task_history/task_history_dialog.h"
#include "screens/common/dialogs/task_history/task_history_item.h"
#include "screens/common/line_chart/app_line_chart.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "services/logging_service/logging_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "ui_components/dialog/ui_dialog_route.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>
#include <set>
#include <tuple>

using render_support::Shooter;
using render_support::Window;

namespace {

std::shared_ptr<RebootTask> reboot(const std::shared_ptr<FleetLog> &log, int count, std::set<int> failing,
                                   bool held, const Farm &farm)
{
    MinersTask::Miners miners;
    for (int i = 0; i < count; ++i) {
        // An error longer than the panel is wide.
        FakeBehaviour behaviour{.fails = failing.contains(i),
                                .error = QStringLiteral("Action not supported: the firmware of this device "
                                                        "refused the request")};
        // Without a delay the miner does not answer by itself but waits for answerWaiting() on the
        // log, so its task is still running when the history is shot.
        if (held)
            behaviour.delay.reset();
        miners.push_back(
            std::make_shared<FakeMiner>(QStringLiteral("10.4.0.%1").arg(i + 1), log, behaviour, farm));
    }
    return std::make_shared<RebootTask>(std::move(miners));
}

// One day of made-up readings: 240 points 360 s apart, so the last lies 86 040 s after the first,
// just short of 24 hours. The hashrate swings between 180 and 200 and the chip temperature climbs
// from 60 to 72 again and again.
DeviceMetrics metrics()
{
    DeviceMetrics dto;
    for (int i = 0; i < 240; ++i) {
        DeviceMetricsPoint record{.time = 1700000000 + i * 360};
        record.hashrate = 190 + 10 * std::sin(i / 10.0);
        record.chipMaxTemp = 60 + i % 13;
        // Each fifth point, from index 0 on, leaves power and fan duty unset, so the charts are
        // also drawn from a series with missing values.
        if (i % 5) {
            record.powerConsumption = 3200 + i % 100;
            record.fanDuty = 50 + i % 20;
        }
        dto.points.push_back(record);
    }
    // The limits are set by hand and lie outside the readings: power stays within 3201 and 3299
    // between limits of 3000 and 3600. Changing the formulas above does not move them.
    dto.minValues.powerConsumption = 3000;
    dto.minValues.fanDuty = 40;
    dto.maxValues = {.hashrate = 240, .chipMaxTemp = 80, .powerConsumption = 3600, .fanDuty = 100};
    dto.timezone = QStringLiteral("GMT+3");
    return dto;
}

// The simulated device, filled in so that one picture covers many states of the panel. The metrics
// are the value the fake answers with, so the panel gets them through its usual read.
std::shared_ptr<FakeMiner> device(const std::shared_ptr<FleetLog> &log)
{
    auto miner = std::make_shared<FakeMiner>(QStringLiteral("10.4.1.7"), log,
                                             FakeBehaviour{.value = std::optional<DeviceMetrics>(metrics())});
    miner->model = QStringLiteral("Antminer S19j Pro");
    miner->mac = QStringLiteral("AA:BB:CC:00:11:22");
    miner->platform = QStringLiteral("cv");
    miner->power = 3250;
    miner->chainState =
        std::vector{ChainStateEnum::mining, ChainStateEnum::failure, ChainStateEnum::initializing};
    // One turning fan and one stopped and marked as bad. The cooling has to be assigned before its
    // duty is set, as the next line reaches into it.
    miner->cooling = CoolingDto::fromFanList({{.rpm = 5400, .isOk = true}, {.rpm = 0, .isOk = false}});
    miner->cooling->duty = 62;
    miner->minerPreset = QStringLiteral("3250");
    miner->hotelFee = MinerHotelFee{.url = QStringLiteral("stratum+tcp://fee.example:3333"),
                                    .worker = QStringLiteral("host.1"),
                                    .percent = 2,
                                    .isEnabled = true};
    return miner;
}

// The panel of `row` and, apart, its charts with a tooltip over the middle of the day.
void shootDevice(Shooter &shooter, const UiThemePtr &theme, const std::shared_ptr<MinerController> &row,
                 const QString &name, const QString &suffix, bool liveSwitches)
{
    {
        // This window and the chart window both sit at the screen's corner, and a shot takes
        // whatever the screen shows there. The block therefore destroys this one before the other
        // opens.
        Window panelWindow(theme, QSize(360, 832));
        auto *panel = new DeviceInfoDialog(row);
        panelWindow.show(panel);
        // Its own reads (presets, and metrics for a device that has them) answered.
        shooter.waitFor(
            [&] { return !panel->reads().isReadingPresets() && !panel->reads().isReadingMetrics(); },
            "the device panel's reads");
        shooter.shoot(&panelWindow.window, name + QStringLiteral("_panel") + suffix);
        // The model plate's link icon holding the keyboard.
        panelWindow.window.activateWindow();
        // Qt gives a widget the keyboard only in the active window, hence the activation first.
        // The Tab reason tells the widget that the focus came from the keyboard and not from a
        // click.
        panel->findChild<QWidget *>(QStringLiteral("dashboard"))->setFocus(Qt::TabFocusReason);
        shooter.shoot(&panelWindow.window, name + QStringLiteral("_link_focus") + suffix);
        // The switches end in dark, 100 % and English whatever they began with, so they suit a
        // call whose theme is the dark one. The pictures are named like
        // live_device_panel_0_dark_en.
        if (liveSwitches)
            render_support::shootLiveSwitches(shooter, panelWindow,
                                              QStringLiteral("live_") + name + QStringLiteral("_panel"));
    }
    Window chartWindow(theme, QSize(360, 420));
    // The chart window reads through an object of its own, on the same miner, because the panel
    // above is already gone.
    DeviceInfoReads reads(row->miner(), true);
    auto *chart = new DeviceInfoDialogChart(reads);
    chartWindow.show(chart);
    // The temperature chart does not exist until there is something to draw, so the pointer must
    // not be used before this wait.
    shooter.waitFor([&] { return chart->temperatureChart() != nullptr; }, "the device's charts");
    render_support::settle(std::chrono::milliseconds(300));
    AppLineChartBase *temperature = chart->temperatureChart();
    // The tooltip goes to the middle point: of 240 points that is index 120, twelve hours after
    // the first. With no points the charts are still shot, only without a tooltip.
    const std::vector<QPointF> points = temperature->seriesPoints(0);
    if (!points.empty())
        temperature->touchAt(points[points.size() / 2]);
    shooter.shoot(&chartWindow.window, name + QStringLiteral("_charts") + suffix);
}

// The rows of one emulated Kelvo device (password "flint"), once it is read and unlocked.
struct EmulatedKelvo {
    static constexpr const char *address = "127.136.0.1";

    // Starts the emulator, then lets a real miners list find and unlock the device. Either early
    // return leaves `row` null, and that is how main() learns that there is no device to show.
    EmulatedKelvo() : window(UiTheme::dark(1), QSize(1280, 832))
    {
        if (!render_support::emulatorStarted(
                emulator,
                emulator.start({QStringLiteral("--device"), QStringLiteral("kelvo:first=%1").arg(address)})))
            return;
        const auto ip = DeviceIpAddress::fromAddress(QLatin1String(address));
        const auto unlock = UnlockSettings::defaults().copyWith(UnlockSettings::MinersUnlock{
            {FirmwareVendorEnum::kelvo, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))}});
        // A range that begins and ends at the same address, so the list has one device to look
        // for. The password travels with the farm's unlock settings.
        const Farm farm(QStringLiteral("kelvo"), {IpAddressRange(ip, ip)}, {.unlockSettings = unlock});
        screen = new MinersListScreen(QVariant::fromValue(
            MinersListScreenArgs{std::make_shared<NetworkGroupController>(farm, nullptr)}));
        window.show(screen);
        // The row may not be there yet, so it is looked up anew on each pass. Waiting for the
        // preset as well as the unlocking means that the device has been read after it was opened.
        // The wait gives up after waitFor()'s default of 60 seconds.
        if (!render_support::waitFor([&] {
                const auto found = screen->listController()->row(ip);
                return found && found->miner()->unlocked && found->miner()->minerPreset.has_value();
            }))
            return;
        row = screen->listController()->row(ip);
    }
    // Runs before the members are destroyed, so the emulator stops while the window and the row
    // still exist.
    ~EmulatedKelvo() { emulator.stop(); }

    // Declared before the window, so it is destroyed after it.
    testing_support::EmulatorProcess emulator;
    Window window;
    // Owned by the window once shown; null when the emulator did not start.
    MinersListScreen *screen = nullptr;
    // Set only when the device was read and unlocked in time; check it before use.
    std::shared_ptr<MinerController> row;
};

// The files the import dialog is shown over, in `folder`.
QStringList importedFiles(const QTemporaryDir &folder, const Farm &farm)
{
    // Writes one file and gives back its path. The file is closed as the lambda ends, so its
    // content is on disk before the dialog opens it.
    const auto write = [&](const char *name, const QByteArray &content) {
        const QString path = folder.filePath(QLatin1String(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    };
    // Goes with `farm` into the list export, which makes that file hold two groups where
    // racks.json holds one.
    const Farm other(QStringLiteral("south hall"),
                     {IpAddressRange::parse(QStringLiteral("10.6.0.1-10.6.0.200"))});
    const Farm one(QStringLiteral("racks 1-4"),
                   {IpAddressRange::parse(QStringLiteral("10.5.0.1-10.5.0.254")),
                    IpAddressRange::parse(QStringLiteral("10.5.1.1-10.5.1.40"))});
    QDir(folder.path()).mkpath(QStringLiteral("exports"));
    // Five paths, the number of cards main() waits for; a file added here must be counted there
    // too. In notes.txt the byte C3 opens a two-byte UTF-8 sequence, but 28 cannot continue one,
    // so decoding fails at the end of an otherwise good address line.
    return {
        write("racks.json", QByteArray::fromStdString(one.toJson().dump())),
        write("groups.json", QByteArray::fromStdString(Json::array({farm.toJson(), other.toJson()}).dump())),
        write("rigs.txt", "10.7.0.1-10.7.0.90\n10.7.1.1-10.7.1.30\n"),
        write("notes.txt", "10.8.0.1-10.8.0.9 \xc3\x28"), folder.filePath(QStringLiteral("exports"))};
}

} // namespace

// Prepares the task history and the emulated device once, then takes the whole set of pictures for
// each palette in a fresh window. The steps within a palette share that window, so each one closes
// what it opened before the next begins.
int main(int argc, char **argv)
{
    render_support::Program program(argc, argv, "side_panels_render");
    Shooter &shooter = program.shooter;

    // Must exist before a task is queued, since it initializes the task service. Declared early,
    // it also outlives the device and the tasks below.
    const render_support::LoggedEngine engine;
    auto log = std::make_shared<FleetLog>();
    const Farm farm(QStringLiteral("north hall"), {});
    std::vector<QCoro::Task<void>> runs;
    // Four tasks: all 4 miners failing, 2 of 5 failing, all 3 succeeding, and 6 held back so that
    // one entry keeps running. Nothing awaits them; they move on while settle() runs the event
    // loop.
    for (const auto &[count, failing, held] :
         {std::tuple{4, std::set<int>{0, 1, 2, 3}, false}, std::tuple{5, std::set<int>{1, 3}, false},
          std::tuple{3, std::set<int>{}, false}, std::tuple{6, std::set<int>{}, true}})
        runs.push_back(
            MinersTaskService::instance()->addTaskToQueue(reboot(log, count, failing, held, farm)));
    render_support::settle(std::chrono::milliseconds(300));

    // Made once and used for both palettes. Its own window stays open at the screen's corner, and
    // the later ones cover it because show() raises them.
    const EmulatedKelvo kelvo;
    const std::pair<const char *, UiThemePtr (*)(double)> palettes[] = {{"dark", &UiTheme::dark},
                                                                        {"light", &UiTheme::light}};
    for (const auto &[paletteName, make] : palettes) {
        const UiThemePtr theme = make(1);
        const QString suffix = QStringLiteral("_%1").arg(QLatin1String(paletteName));
        Window window(theme, QSize(1280, 832));
        auto *screen = new AppScreen(&window.window);
        window.show(screen);
        screen->endDrawer()->open();
        render_support::settle(std::chrono::milliseconds(400));
        // Expands the third entry. If another panel is open or there are fewer than three entries,
        // nothing is expanded and the picture is taken as it is.
        if (auto *panel = qobject_cast<TaskHistoryDialog *>(screen->endDrawer()->panel()))
            if (panel->items().size() > 2)
                panel->items()[2]->toggleExpanded();
        shooter.shoot(&window.window, QStringLiteral("task_history") + suffix);
        // The dialogs below open in this same window, so an open drawer would show in their
        // pictures.
        screen->endDrawer()->close();

        shootDevice(shooter, theme, std::make_shared<MinerController>(device(log), nullptr, [] {}),
                    QStringLiteral("device"), suffix, suffix == QStringLiteral("_dark"));
        // A device that never came counts as one failure per palette, so the program ends with an
        // error instead of just leaving pictures out.
        if (kelvo.row)
            shootDevice(shooter, theme, kelvo.row, QStringLiteral("kelvo_device"), suffix, false);
        else
            ++shooter.failures;

        product_dialogs::showReleaseNotesDialog(screen);
        shooter.shoot(&window.window, QStringLiteral("release_notes") + suffix);
        render_support::closeDialogs(window.window);
        // The Russian notes scrolled to their end: the last line keeps its margin from the edge.
        app_language::choose(QStringLiteral("ru"), app_language::Remember::no);
        product_dialogs::showReleaseNotesDialog(screen);
        // The view can exist before its text does, so the wait asks for a visible view with text
        // in it.
        shooter.waitFor(
            [&] {
                auto *notes = window.window.findChild<AppMarkdownView *>();
                return notes && notes->isVisible() && !notes->toPlainText().isEmpty();
            },
            "the Russian release notes");
        // The scroll bar's maximum follows from the laid-out text; read too early, it would stop
        // short of the end.
        render_support::settle(std::chrono::milliseconds(300));
        auto *notes = window.window.findChild<AppMarkdownView *>();
        notes->verticalScrollBar()->setValue(notes->verticalScrollBar()->maximum());
        shooter.shoot(&window.window, QStringLiteral("release_notes_ru_end") + suffix);
        render_support::closeDialogs(window.window);
        // Back to English for the remaining pictures and for the next palette. The update dialog's
        // notes below are given under "en" alone.
        app_language::choose(QStringLiteral("en"), app_language::Remember::no);
        product_dialogs::showQuantrelInfoDialog(screen);
        shooter.shoot(&window.window, QStringLiteral("maker_info") + suffix);
        render_support::closeDialogs(window.window);
        product_dialogs::showUpdateDialog(
            {.version = QStringLiteral("1.3.0"),
             .build = 999,
             .releaseNotes = QMap<QString, QString>{
                 {QStringLiteral("en"),
                  QStringLiteral("## Faster scans\n\n- Groups of 65 536 addresses scan in a "
                                 "minute\n- `rigs.txt` imports keep their names")}}});
        shooter.shoot(&window.window, QStringLiteral("update_dialog") + suffix);
        render_support::closeDialogs(window.window);

        // Deletes its files at the end of this pass, so it has to outlive the dialog that reads
        // them.
        const QTemporaryDir folder;
        import_groups_dialog::show(screen, importedFiles(folder, farm), nullptr);
        // The count is checked first because all_of() holds for an empty list, which would end the
        // wait before any card was there. The folder and the file that is not UTF-8 must also come
        // to count as read.
        shooter.waitFor(
            [&] {
                auto *view = window.window.findChild<ImportGroupsDialogView *>();
                return view && view->cards().size() == 5 &&
                       std::ranges::all_of(view->cards(), [](auto *card) { return card->file()->isRead(); });
            },
            "the import dialog's five files read");
        shooter.shoot(&window.window, QStringLiteral("import_dialog") + suffix);
        window.window.activateWindow();
        window.window.findChild<ImportGroupsDialogView *>()->dropTarget()->setFocus(Qt::TabFocusReason);
        shooter.shoot(&window.window, QStringLiteral("import_drop_focus") + suffix);
        render_support::closeDialogs(window.window);
    }
    // Lets the held miners answer, and the pause after it gives their task time to finish while
    // the engine is still up.
    log->answerWaiting();
    render_support::settle(std::chrono::milliseconds(200));
    return program.exitCode();
}
