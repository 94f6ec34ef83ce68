// The pool and preset dialogs of the device list in a 1280 × 832 window (offscreen), one row of
// the table a figure:
// - the pool change dialog opened for 10,000 simulated devices (from the call to its first
//   paint, the best of five);
// - the presets centre opened over 500 pool and 500 filter presets (from the call to the first
//   paint of the dialog holding rows of presets, the best of five);
// - the longest stall of the event loop while 500 ticked pool presets are deleted at once in the
//   centre, from the confirming click until the empty tab shows and half a second more;
// - the firmware dialogs' archive folder: 20,000 files (half of them archives of the naming
//   convention) chosen, and the longest stall from the choice until the listing has arrived and
//   the name input's suggestions for "gen" are built (the median of five choices);
// - typing into the name and version inputs of the firmware dialogs over a folder of 100,000
//   archives (5,000 names, every version distinct), each key followed by the wait for its
//   suggestions to show: the longest stall from the first key to half a second after the last
//   (the median of three rounds).
#include "bench_event_loop.h"
#include "bench_figures.h"
#include "first_dialog_paint.h"
#include "offscreen_application.h"
#include "simulated_fleet.h"
#include "window_engine.h"

#include "models/miner/miner.h"
#include "screens/common/dialogs/presets_center/presets_center.h"
#include "screens/miners_list_screen/dialogs/common/decorated_input_wrapper.h"
#include "screens/miners_list_screen/dialogs/common/firmware_archive_choice.h"
#include "screens/miners_list_screen/dialogs/common/firmware_dialog_parts.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/presets_service/presets_service.h"
#include "services/settings_service/settings_service.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/input/ui_input.h"

#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Bench {
    QWidget &window;
    std::shared_ptr<SettingsService> settings;
};

// A dialog opened by `open` and closed with Escape, `passes` times: the quickest first paint.
template <typename T>
std::optional<double> bestOpening(QWidget &window, FirstPaint &paint,
                                  const std::function<QCoro::Task<T>()> &open, int passes = 5)
{
    double best = INFINITY;
    for (int pass = 0; pass < passes; ++pass) {
        paint.start();
        auto dialog = open();
        if (!waitFor([&] { return paint.painted().has_value(); }, 10s))
            return std::nullopt;
        best = std::min(best, *paint.painted());
        QTest::qWait(400); // its opening transition
        QTest::keyClick(openDialog(window), Qt::Key_Escape);
        waitFor([&] { return dialog.isReady(); }, 5s);
        QTest::qWait(400);
    }
    return best;
}

UiButton *visibleButton(QWidget &window, const QString &name)
{
    for (UiButton *button : window.findChildren<UiButton *>(name))
        if (button->isVisible() && button->isEnabled())
            return button;
    return nullptr;
}

void storePresets(int pools, int filters)
{
    PresetsStorageDto presets;
    for (int i = 0; i < pools; ++i) {
        PoolPreset preset;
        preset.name = QStringLiteral("pool %1").arg(i);
        preset.description = QStringLiteral("rack %1").arg(i % 40);
        for (int slot = 0; slot < 3; ++slot)
            preset.data.emplace_back(
                PoolChange{.poolIndex = slot,
                           .url = QStringLiteral("stratum+tcp://pool%1.example:3333").arg(slot),
                           .worker = QStringLiteral("acct.rig{ip4}"),
                           .pass = QStringLiteral("x")});
        presets.pools[preset.name] = preset;
    }
    for (int i = 0; i < filters; ++i) {
        FilterPreset preset;
        preset.name = QStringLiteral("filter %1").arg(i);
        preset.data = MinerListModifiers({{MinerFieldEnum::model, OrderingDirectionEnum::asc}}, std::nullopt,
                                         {}, {}, QStringLiteral("s19"));
        presets.filters[preset.name] = preset;
    }
    PresetsService::instance().savePresets(std::move(presets));
}

std::optional<double> poolsDialogOpen10k(Bench &bench)
{
    const MinersTask::Miners selected = simulatedMiners(bench.settings);
    FirstPaint paint(isDialogRoute);
    return bestOpening<std::shared_ptr<Task>>(bench.window, paint, [&] {
        return MinersListDialogs::current().showEditPoolsDialog(&bench.window, nullptr, selected);
    });
}

std::optional<double> presetsCenterOpen1000(Bench &bench)
{
    storePresets(500, 500);
    // The first frame of the dialog that holds rows of presets.
    FirstPaint paint([&](QObject *watched) {
        auto *route = qobject_cast<UiDialogRoute *>(watched);
        return route && route->findChild<QWidget *>(QStringLiteral("preset:pool 0"));
    });
    return bestOpening<void>(bench.window, paint, [&] { return presets_center::showAndWait(&bench.window); });
}

std::optional<double> presetsBulkDelete500(Bench &bench)
{
    storePresets(500, 0);
    auto centre = presets_center::showAndWait(&bench.window);
    QWidget &window = bench.window;
    UiButton *selectAll = nullptr;
    if (!waitFor([&] { return (selectAll = visibleButton(window, QStringLiteral("common.select_all"))); },
                 10s))
        return std::nullopt;
    QTest::qWait(400);
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QTest::mouseClick(visibleButton(window, QStringLiteral("presets_center_dialog.delete_selected")),
                      Qt::LeftButton);
    UiButton *confirm = nullptr;
    if (!waitFor([&] { return (confirm = visibleButton(window, QStringLiteral("confirm"))); }, 10s))
        return std::nullopt;
    QTest::qWait(400);
    StallMonitor monitor;
    monitor.start();
    QTest::mouseClick(confirm, Qt::LeftButton);
    const bool deleted = waitFor([] { return PresetsService::instance().presets().pools.empty(); }, 10s);
    runEventLoopFor(500ms);
    monitor.stop();
    QTest::keyClick(openDialog(window), Qt::Key_Escape);
    waitFor([&] { return centre.isReady(); }, 5s);
    return deleted ? std::optional(monitor.longestMs()) : std::nullopt;
}

// A folder of `count` files, every second one an update archive.
void fillFolder(const QString &path, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(QStringLiteral("%1/%2").arg(
            path, i % 2 ? QStringLiteral("general%1-s21-xil-nand-v1.%2-update.tar.gz").arg(i % 40).arg(i)
                        : QStringLiteral("notes-%1.txt").arg(i)));
        file.open(QIODevice::WriteOnly);
    }
}

std::optional<double> firmwareExplorerStallMax20k(Bench &)
{
    QTemporaryDir folderDir;
    const QString folder = folderDir.path();
    fillFolder(folder, 20000);
    std::vector<double> stalls;
    for (int run = 0; run < 5; ++run) {
        FirmwareArchiveChoice choice(FirmwareExplorer::Mode::update, std::nullopt);
        StallMonitor stall;
        stall.start();
        choice.pickDirectoryPath(folder);
        if (!waitFor([&] { return !choice.explorer()->files().empty(); }, 60s))
            return std::nullopt;
        runToEnd(choice.getFirmwareNameSuggestions(QStringLiteral("gen")));
        stall.stop();
        stalls.push_back(stall.longestMs());
    }
    std::sort(stalls.begin(), stalls.end());
    return stalls[stalls.size() / 2];
}

// Types `keys` into the input, which takes the keyboard, one at a time (Backspace as "\b"), each followed by the wait for
// the suggestions of its text; false when one never comes.
bool typeAndWait(DecoratedInputWrapper &input, const QString &keys)
{
    QLineEdit *field = input.input()->lineEdit();
    field->setFocus();
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, QString(key));
        if (!waitFor([&] { return input.autocomplete()->optionsText() == field->text(); }, 60s))
            return false;
    }
    return true;
}

std::optional<double> firmwareSuggestionsStallMax100k(Bench &bench)
{
    constexpr int count = 100000;
    QTemporaryDir folder;
    for (int i = 0; i < count; ++i)
        QFile(folder.filePath(QStringLiteral("build%1-s21-xil-nand-v%2.%3.%4-update.tar.gz")
                                  .arg(i / 20)
                                  .arg(i / 10000)
                                  .arg(i / 100 % 100)
                                  .arg(i % 100)))
            .open(QIODevice::WriteOnly);
    FirmwareArchiveChoice choice(FirmwareExplorer::Mode::update, std::nullopt);
    choice.pickDirectoryPath(folder.path());
    if (!waitFor([&] { return choice.explorer()->files().size() == count; }, 120s))
        return std::nullopt;
    QWidget *row = firmware_dialog_parts::nameVersionRow(choice, UiTheme::of(&bench.window));
    row->setParent(&bench.window);
    row->setGeometry(200, 100, 800, 120);
    row->show();
    auto *name = row->findChild<DecoratedInputWrapper *>(QStringLiteral("firmware-name"));
    auto *version = row->findChild<DecoratedInputWrapper *>(QStringLiteral("firmware-version"));
    QTest::qWait(200);
    std::vector<double> stalls;
    for (int round = 0; round < 3; ++round) {
        StallMonitor monitor;
        monitor.start();
        const bool shown = typeAndWait(*version, QStringLiteral("2.1\b\b\b")) &&
                           typeAndWait(*name, QStringLiteral("build1\b\b\b\b\b\b"));
        runEventLoopFor(500ms);
        monitor.stop();
        if (!shown)
            return std::nullopt;
        stalls.push_back(monitor.longestMs());
        std::printf("firmware_suggestions_stall_max_100k round: %.2f ms (%.2f ms without the waits for a "
                    "processor, %.2f ms of work)\n",
                    monitor.longestMs(), monitor.longestOwnMs(), monitor.longestWorkMs());
    }
    delete row;
    std::sort(stalls.begin(), stalls.end());
    return stalls[stalls.size() / 2];
}

struct Figure {
    const char *name;
    double target;
    std::optional<double> (*measure)(Bench &);
};

constexpr Figure figures[] = {
    {"pools_dialog_open_10k", 100, poolsDialogOpen10k},
    {"presets_center_open_1000", 150, presetsCenterOpen1000},
    {"presets_bulk_delete_500", 50, presetsBulkDelete500},
    {"firmware_explorer_stall_max_20k", 16, firmwareExplorerStallMax20k},
    {"firmware_suggestions_stall_max_100k", 16, firmwareSuggestionsStallMax100k},
};

} // namespace

// Runs the figures the command line names, all when it names none.
int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    const WindowEngine engine;
    const QStringList named = QCoreApplication::arguments().mid(1);

    int failed = 0;
    {
        QWidget window;
        if (!showThemedWindow(window))
            return 1;
        Bench bench{window, engine.settingsService()};
        for (const Figure &figure : figures) {
            if (!named.empty() && !named.contains(QLatin1String(figure.name)))
                continue;
            if (const std::optional<double> value = figure.measure(bench)) {
                printFigure(figure.name, *value, "ms", figure.target);
            } else {
                std::fprintf(stderr, "%s: the dialog did not do its part\n", figure.name);
                ++failed;
            }
        }
    }

    PresetsService::dispose();
    return failed ? 1 : 0;
}
