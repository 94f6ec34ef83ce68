// Imports into the groups screen (1280 × 832, offscreen) as a user makes them, through the import
// dialog, with the statistics loop running; one row of the table a figure, each the longest stall
// of a 1 ms main-thread timer past its period, from the choice of the file to half a second after
// the import has been stored:
// - import_24k_groups_stall_max: the screen holds 24,000 groups, and their export (one range
//   each) is imported again: the file is read into its card, which names the groups it
//   replaces, Import asks whether to replace them all, and Yes puts the new groups in place of
//   the old ones;
// - import_200k_ranges_stall_max: a text of 200,000 ranges becomes one group of an empty screen.
// The time from Import to the replace question is printed beside (no target).
#include "bench_event_loop.h"
#include "bench_figures.h"
#include "first_dialog_paint.h"
#include "offscreen_application.h"
#include "window_engine.h"

#include "navigation/app_navigator.h"
#include "screens/common/dialogs/import_groups_dialog/import_group_dialog_controller.h"
#include "screens/common/dialogs/import_groups_dialog/import_groups_dialog.h"
#include "screens/common/rigdeck_app.h"
#include "screens/network_groups_screen/controllers/network_group_list_controller.h"
#include "screens/network_groups_screen/network_groups_screen.h"
#include "services/farms_service/farms_service.h"
#include "ui_components/button/ui_button.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// The enabled button of the dialog on top (the screen's header has an import button too).
UiButton *dialogButton(const QWidget &window, const QString &name)
{
    UiDialogRoute *dialog = openDialog(window);
    UiButton *button = dialog ? dialog->findChild<UiButton *>(name) : nullptr;
    return button && button->isVisible() && button->isEnabled() ? button : nullptr;
}

QList<Farm> halls(int count)
{
    QList<Farm> farms;
    for (int i = 0; i < count; ++i)
        farms.append(Farm(QStringLiteral("Hall %1").arg(i),
                          {IpAddressRange::parse(QStringLiteral("10.%1.%2.1-10.%1.%2.254").arg(i / 250).arg(i % 250))}));
    return farms;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// The screen of the groups stored, in a window of its own.
class GroupsWindow {
public:
    GroupsWindow()
    {
        themeWindow(window);
        navigator = new AppNavigator(&window);
        navigator->resize(window.size());
        RigdeckApp::saveNavigatorState(navigator);
    }
    ~GroupsWindow() { RigdeckApp::saveNavigatorState(nullptr); }

    NetworkGroupsScreen *screen() const { return qobject_cast<NetworkGroupsScreen *>(navigator->currentWidget()); }

    QWidget window;
    AppNavigator *navigator;
};

struct Measured {
    double stallMs;
    double questionMs = 0;
};

// Imports `path` through the dialog; `replaces` when the import asks before replacing groups.
// `imported` tells from the list that the import is in place.
std::optional<Measured> importThroughDialog(GroupsWindow &shown, const QString &path, bool replaces,
                                            const std::function<bool(const NetworkGroupList &)> &imported)
{
    NetworkGroupListController &list = shown.screen()->controller();
    StallMonitor monitor;
    monitor.start();
    import_groups_dialog::show(&shown.window, {path}, &list);
    UiButton *import = nullptr;
    // The card names what the file holds once it is read.
    if (!waitFor(
            [&] {
                auto *view = shown.window.findChild<ImportGroupsDialogView *>();
                import = dialogButton(shown.window, QStringLiteral("import"));
                return view && import && !view->cards().empty() && view->cards().front()->file()->isRead();
            },
            120s)) {
        auto *view = shown.window.findChild<ImportGroupsDialogView *>();
        std::fprintf(stderr, "view %p import %p cards %d read %d\n", (void*)view, (void*)dialogButton(shown.window, QStringLiteral("import")), view ? int(view->cards().size()) : -1, view && !view->cards().empty() ? int(view->cards().front()->file()->isRead()) : -1);
        return std::nullopt;
    }
    std::fprintf(stderr, "card read\n");
    Measured measured{};
    QElapsedTimer asking;
    asking.start();
    QTest::mouseClick(import, Qt::LeftButton);
    if (replaces) {
        UiButton *yes = nullptr;
        if (!waitFor([&] { return (yes = dialogButton(shown.window, QStringLiteral("confirm"))); }, 120s)) {
            std::fprintf(stderr, "no question after %.0f ms; dialog %p size %d\n", asking.nsecsElapsed() / 1e6, (void*)openDialog(shown.window), int(list.model().size()));
            return std::nullopt;
        }
        measured.questionMs = asking.nsecsElapsed() / 1e6;
        std::fprintf(stderr, "question after %.0f ms\n", measured.questionMs);
        runEventLoopFor(400ms); // the question's opening transition
        QTest::mouseClick(yes, Qt::LeftButton);
    }
    if (!waitFor([&] { return imported(list.model()) && !openDialog(shown.window); }, 120s)) {
        std::fprintf(stderr, "imported %d dialog %p size %d ranges %d\n", int(imported(list.model())), (void*)openDialog(shown.window), int(list.model().size()), list.model().empty() ? -1 : int(list.model().front()->model().ranges().size()));
        return std::nullopt;
    }
    runEventLoopFor(500ms);
    monitor.stop();
    measured.stallMs = monitor.longestMs();
    return measured;
}

std::optional<Measured> import24kGroups(const QTemporaryDir &folder)
{
    const QList<Farm> farms = halls(24000);
    FarmsService::instance().saveFarms(farms);
    const QString path = folder.filePath(QStringLiteral("halls.json"));
    writeFile(path, NetworkGroupListController::exportContent(farms));
    GroupsWindow shown;
    if (!showWindow(shown.window) || !shown.screen())
        return std::nullopt;
    runEventLoopFor(500ms);
    const quint64 before = shown.screen()->controller().model().front()->model().groupId();
    return importThroughDialog(shown, path, true, [&](const NetworkGroupList &groups) {
        return groups.size() == 24000 && groups.front()->model().groupId() != before &&
               groups.front()->model().name() == QLatin1String("Hall 0");
    });
}

std::optional<Measured> import200kRanges(const QTemporaryDir &folder)
{
    FarmsService::instance().saveFarms({});
    QByteArray text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("10.%1.%2.1-10.%1.%2.9\n").arg(i / 250).arg(i % 250).toLatin1();
    const QString path = folder.filePath(QStringLiteral("ranges.txt"));
    writeFile(path, text);
    GroupsWindow shown;
    if (!showWindow(shown.window) || !shown.screen())
        return std::nullopt;
    runEventLoopFor(500ms);
    return importThroughDialog(shown, path, false, [](const NetworkGroupList &groups) {
        return groups.size() == 1 && groups.front()->model().ranges().size() == 200000;
    });
}

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);
    const WindowEngine engine;
    const QTemporaryDir folder;
    int failed = 0;
    if (const auto measured = import24kGroups(folder)) {
        printFigure("import_24k_groups_stall_max", measured->stallMs, "ms", 16);
        printFigure("import_24k_groups_replace_question", measured->questionMs, "ms");
    } else {
        std::fprintf(stderr, "import_24k_groups_stall_max: the import did not come through\n");
        ++failed;
    }
    if (const auto measured = import200kRanges(folder)) {
        printFigure("import_200k_ranges_stall_max", measured->stallMs, "ms", 16);
    } else {
        std::fprintf(stderr, "import_200k_ranges_stall_max: the import did not come through\n");
        ++failed;
    }
    FarmsService::dispose();
    return failed ? 1 : 0;
}
