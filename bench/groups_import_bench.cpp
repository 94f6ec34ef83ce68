// A file of groups imported again over the groups screen (1280 × 832, offscreen) as a user does
// it, through the import dialog: the screen holds the groups, their export (one range each) is
// read into the dialog's card, which names the groups it replaces, Import asks whether to
// replace them all, and Yes puts the new groups in place of the old ones, which are stored.
// The figure is the longest stall of a 1 ms main-thread timer past its period, from the choice
// of the file to half a second after the farms file holds the new groups: the worst of three
// imports, the first of the window's among them (each run's first and worst are printed). The
// group editor's save over the same groups is measured the same way, from the click on its save
// button to half a second after the edited group is stored (the worst of three). The benchmark's
// own searches for the dialogs' buttons are left out of the stalls.
//
// 24,000 groups of one range each hold more values than the farms file may (250,000), so the
// import is of the most such groups the file takes (some 22,000; printed on stderr). The time
// from Import to the replace question is printed beside (no target).
#include "bench_event_loop.h"
#include "bench_figures.h"
#include "first_dialog_paint.h"
#include "offscreen_application.h"
#include "window_engine.h"

#include "navigation/app_navigator.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/edit_group/edit_group.h"
#include "screens/common/dialogs/import_groups_dialog/import_group_dialog_controller.h"
#include "screens/common/dialogs/import_groups_dialog/import_groups_dialog.h"
#include "screens/common/rigdeck_app.h"
#include "screens/network_groups_screen/network_groups_screen.h"
#include "services/farms_service/farms_service.h"
#include "services/farms_service/farms_storage_dto.h"
#include "services/storage_service/storage_service.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/input/ui_input.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The enabled button of the dialog that holds the window, the one a user acts on (the screen's
// header has an import button too; the replace question opens over the import dialog, and the
// dialog of the run before may still be fading out).
UiButton *dialogButton(const QWidget &window, const QString &name)
{
    if (UiDialogRoute *route = UiDialogRoute::holding(window))
        for (UiButton *button : route->findChildren<UiButton *>(name))
            if (button->isVisible() && button->isEnabled())
                return button;
    return nullptr;
}

QList<Farm> halls(int count)
{
    QList<Farm> farms;
    for (int i = 0; i < count; ++i)
        farms.append(Farm(
            QStringLiteral("Hall %1").arg(i),
            {IpAddressRange::parse(QStringLiteral("10.%1.%2.1-10.%1.%2.254").arg(i / 250).arg(i % 250))}));
    return farms;
}

// The most halls, up to 24,000, that the farms file takes.
int largestStorable()
{
    int fits = 0;
    int over = 24001;
    while (over - fits > 1) {
        const int count = (fits + over) / 2;
        (FarmsService::excessOf(halls(count)) ? over : fits) = count;
    }
    return fits;
}

// The stored farms file's groups, read as the next start reads them.
QList<Farm> storedFarms()
{
    QFile file(StorageService::dataFilePath(StorageFile::farms));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        return FarmsStorageDto::fromJson(Json::parse(file.readAll().toStdString()))
            .farms.value_or(QList<Farm>());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return {};
    }
}

// The longest stall, the same without the thread's waits for a processor (what a loaded machine
// adds), and the most processor time the thread used between two ticks.
struct Stalls {
    double longestMs;
    double ownMs;
    double workMs;

    static Stalls of(const StallMonitor &monitor)
    {
        return {monitor.longestMs(), monitor.longestOwnMs(), monitor.longestWorkMs()};
    }
};

// The median of three runs' figures.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The worst of the runs' longest stalls as the figure, so that no run (the first above all, which
// pays what the window does once) hides behind the others; each run's beside it, and the worst
// without the waits for a processor and of the thread's own work.
void printStalls(const char *name, const std::vector<Stalls> &runs)
{
    Stalls worst{0, 0, 0};
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const Stalls &stalls = runs[run];
        worst = {std::max(worst.longestMs, stalls.longestMs), std::max(worst.ownMs, stalls.ownMs),
                 std::max(worst.workMs, stalls.workMs)};
        std::printf("%s run %zu: %.2f ms (%.2f ms without the waits for a processor, %.2f ms of work)\n",
                    name, run + 1, stalls.longestMs, stalls.ownMs, stalls.workMs);
    }
    printFigure(name, worst.longestMs, "ms", 16);
    std::printf("%s without the waits for a processor: %.2f ms; work: %.2f ms\n", name, worst.ownMs,
                worst.workMs);
}

struct Measured {
    Stalls stalls;
    double questionMs;
};

// Imports the file at `path` over the screen's groups, which it replaces.
std::optional<Measured> reimport(QWidget &window, NetworkGroupListController &list, const QString &path,
                                 int count)
{
    const quint64 before = list.model().front()->model().groupId();
    // Whatever writes the farms file from here on writes it anew.
    QFile::remove(StorageService::dataFilePath(StorageFile::farms));
    StallMonitor monitor;
    monitor.start();
    import_groups_dialog::show(&window, {path}, &list);
    QPointer<UiButton> import;
    // The card names the groups it replaces once the file is read. The view is the dialog's
    // that holds the window: one of an earlier import may still be on its way out.
    QPointer<ImportGroupsDialogView> view;
    if (!waitFor(
            [&] {
                return monitor.unmeasured([&] {
                    if (UiDialogRoute *route = UiDialogRoute::holding(window); !view && route)
                        view = route->findChild<ImportGroupsDialogView *>();
                    if (view && !import)
                        import = dialogButton(window, QStringLiteral("import"));
                    return view && import && !view->cards().empty() &&
                           view->cards().front()->file()->overridingNames().size() == count;
                });
            },
            120s)) {
        std::fprintf(stderr, "the file's card never named the groups it replaces\n");
        return std::nullopt;
    }
    QElapsedTimer asking;
    asking.start();
    QTest::mouseClick(import, Qt::LeftButton);
    QPointer<UiButton> yes;
    if (!waitFor(
            [&] {
                return monitor.unmeasured(
                    [&] { return (yes = dialogButton(window, QStringLiteral("confirm"))); });
            },
            120s)) {
        std::fprintf(stderr, "Import never asked whether to replace the groups\n");
        return std::nullopt;
    }
    const double questionMs = asking.nsecsElapsed() / 1e6;
    runEventLoopFor(400ms); // the question's opening transition
    QTest::mouseClick(yes, Qt::LeftButton);
    const auto imported = [&] {
        return monitor.unmeasured([&] {
            const NetworkGroupList &groups = list.model();
            return int(groups.size()) == count && groups.front()->model().groupId() != before &&
                   groups.front()->model().name() == QLatin1String("Hall 0") && !openDialog(window);
        });
    };
    if (!waitFor(imported, 120s)) {
        std::fprintf(stderr, "the new groups never took the old ones' place\n");
        return std::nullopt;
    }
    // Stored: the file the next start reads is written anew (read once the figure is taken).
    const QString stored = StorageService::dataFilePath(StorageFile::farms);
    if (!waitFor([&] { return monitor.unmeasured([&] { return QFile::exists(stored); }); }, 120s)) {
        std::fprintf(stderr, "the groups file was never written\n");
        return std::nullopt;
    }
    runEventLoopFor(500ms);
    monitor.stop();
    // It holds the groups, each once.
    if (storedFarms().size() != count) {
        std::fprintf(stderr, "the groups file does not hold the new groups, each once\n");
        return std::nullopt;
    }
    return Measured{Stalls::of(monitor), questionMs};
}

// Opens the editor on the first group, renames it and saves: the longest stall from the click on
// the save button until the renamed group is stored.
std::optional<Stalls> editFirst(QWidget &window, NetworkGroupListController &list, int run)
{
    const NetworkGroupList first{list.model().front()};
    auto editing = showEditGroupDialog(list, first, &window);
    UiButton *save = nullptr;
    if (!waitFor([&] { return (save = dialogButton(window, QStringLiteral("save-group"))); }, 60s)) {
        std::fprintf(stderr, "the group editor never opened\n");
        return std::nullopt;
    }
    const QString renamed = QStringLiteral("Renamed %1").arg(run);
    openDialog(window)
        ->findChild<UiInput *>(QStringLiteral("group-name"))
        ->controller()
        ->controller()
        ->setText(renamed);
    runEventLoopFor(400ms); // the editor's opening transition
    QFile::remove(StorageService::dataFilePath(StorageFile::farms));
    StallMonitor monitor;
    monitor.start();
    QTest::mouseClick(save, Qt::LeftButton);
    const QString stored = StorageService::dataFilePath(StorageFile::farms);
    const bool saved = waitFor(
        [&] {
            return monitor.unmeasured([&] {
                return editing.isReady() && list.model().front()->model().name() == renamed &&
                       QFile::exists(stored);
            });
        },
        60s);
    runEventLoopFor(500ms);
    monitor.stop();
    if (!saved) {
        std::fprintf(stderr, "the edited group was never stored\n");
        return std::nullopt;
    }
    return Stalls::of(monitor);
}

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    const WindowEngine engine;
    const QTemporaryDir folder;
    const int count = largestStorable();
    std::fprintf(stderr, "importing %d groups of one range each\n", count);
    const QList<Farm> farms = halls(count);
    const QString path = folder.filePath(QStringLiteral("halls.json"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(NetworkGroupListController::exportContent(farms));
    }
    FarmsService::instance().saveFarms(farms);

    std::vector<Stalls> imports;
    std::vector<double> questions;
    std::vector<Stalls> edits;
    {
        QWidget window;
        themeWindow(window);
        auto *navigator = new AppNavigator(&window);
        navigator->resize(window.size());
        RigdeckApp::saveNavigatorState(navigator);
        auto *screen =
            showWindow(window) ? qobject_cast<NetworkGroupsScreen *>(navigator->currentWidget()) : nullptr;
        if (screen) {
            // What the program makes while it starts, before any import.
            app_dialog::prepare(*UiTheme::of(screen), window);
            runEventLoopFor(500ms);
            for (int run = 0; run < 3; ++run) {
                const auto measured = reimport(window, screen->controller(), path, count);
                if (!measured)
                    break;
                imports.push_back(measured->stalls);
                questions.push_back(measured->questionMs);
            }
            for (int run = 0; run < 3 && imports.size() == 3; ++run)
                if (const auto stalls = editFirst(window, screen->controller(), run))
                    edits.push_back(*stalls);
        }
        RigdeckApp::saveNavigatorState(nullptr);
    }
    FarmsService::dispose();
    if (imports.size() < 3) {
        std::fprintf(stderr, "import_24k_groups_stall_max: the import did not come through\n");
        return 1;
    }
    printStalls("import_24k_groups_stall_max", imports);
    printFigure("import_24k_groups_replace_question", median(questions), "ms");
    if (edits.size() < 3) {
        std::fprintf(stderr, "group_editor_save_stall_max: the edit did not come through\n");
        return 1;
    }
    printStalls("group_editor_save_stall_max", edits);
    return 0;
}
