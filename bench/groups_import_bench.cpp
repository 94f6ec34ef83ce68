// A file of groups imported again over the groups screen (1280 × 832, offscreen) as a user does
// it, through the import dialog: the screen holds the groups, their export (one range each) is
// read into the dialog's card, which names the groups it replaces, Import asks whether to
// replace them all, and Yes puts the new groups in place of the old ones, which are stored.
// The figure is the longest stall of a 1 ms main-thread timer past its period, from the choice
// of the file to half a second after the farms file holds the new groups (the median of three
// imports). The group editor's save over the same groups is measured the same way, from the click
// on its save button to half a second after the edited group is stored (the median of three).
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
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The enabled button of an open dialog (the screen's header has an import button too; the
// replace question opens over the import dialog).
UiButton *dialogButton(const QWidget &window, const QString &name)
{
    for (UiDialogRoute *route : window.findChildren<UiDialogRoute *>())
        for (UiButton *button : route->findChildren<UiButton *>(name))
            if (route->isVisible() && button->isVisible() && button->isEnabled())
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

// The median of the runs' longest stalls as the figure; each run's, and the median without the
// waits for a processor, beside it.
void printStalls(const char *name, const std::vector<Stalls> &runs)
{
    std::vector<double> longest;
    std::vector<double> own;
    for (const Stalls &run : runs) {
        longest.push_back(run.longestMs);
        own.push_back(run.ownMs);
        std::printf("%s run: %.2f ms (%.2f ms without the waits for a processor)\n", name, run.longestMs,
                    run.ownMs);
    }
    printFigure(name, median(longest), "ms", 16);
    std::printf("%s without the waits for a processor: %.2f ms\n", name, median(own));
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
    UiButton *import = nullptr;
    // The card names the groups it replaces once the file is read.
    if (!waitFor(
            [&] {
                auto *view = window.findChild<ImportGroupsDialogView *>();
                import = dialogButton(window, QStringLiteral("import"));
                return view && import && !view->cards().empty() &&
                       view->cards().front()->file()->overridingNames().size() == count;
            },
            120s)) {
        std::fprintf(stderr, "the file's card never named the groups it replaces\n");
        return std::nullopt;
    }
    QElapsedTimer asking;
    asking.start();
    QTest::mouseClick(import, Qt::LeftButton);
    UiButton *yes = nullptr;
    if (!waitFor([&] { return (yes = dialogButton(window, QStringLiteral("confirm"))); }, 120s)) {
        std::fprintf(stderr, "Import never asked whether to replace the groups\n");
        return std::nullopt;
    }
    const double questionMs = asking.nsecsElapsed() / 1e6;
    runEventLoopFor(400ms); // the question's opening transition
    QTest::mouseClick(yes, Qt::LeftButton);
    const auto imported = [&] {
        const NetworkGroupList &groups = list.model();
        return int(groups.size()) == count && groups.front()->model().groupId() != before &&
               groups.front()->model().name() == QLatin1String("Hall 0") && !openDialog(window);
    };
    if (!waitFor(imported, 120s)) {
        std::fprintf(stderr, "the new groups never took the old ones' place\n");
        return std::nullopt;
    }
    // Stored: the file the next start reads is written anew (read once the figure is taken).
    const QString stored = StorageService::dataFilePath(StorageFile::farms);
    if (!waitFor([&] { return QFile::exists(stored); }, 120s)) {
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
            return editing.isReady() && list.model().front()->model().name() == renamed &&
                   QFile::exists(stored);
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
