// The device list's firmware dialogs (offscreen): a folder of 20,000 files chosen as the
// archives' folder (half of them archives of the naming convention), and the main thread's
// longest stall from the choice until the listing has arrived and the name input's suggestions
// for "gen" are built; the median of five choices.
#include "bench_figures.h"

#include "screens/miners_list_screen/dialogs/common/firmware_archive_choice.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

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

double firmwareExplorerStallMs(const QString &folder)
{
    std::vector<double> stalls;
    for (int run = 0; run < 5; ++run) {
        FirmwareArchiveChoice choice(FirmwareExplorer::Mode::update, std::nullopt);
        QEventLoop loop;
        QObject::connect(&choice, &AppChangeNotifier::changed, &loop, [&] {
            if (!choice.explorer()->files().empty()) {
                choice.getFirmwareNameSuggestions(QStringLiteral("gen"));
                loop.quit();
            }
        });
        StallMonitor stall;
        stall.start();
        choice.pickDirectoryPath(folder);
        loop.exec();
        stall.stop();
        stalls.push_back(stall.longestMs());
    }
    std::sort(stalls.begin(), stalls.end());
    return stalls[stalls.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    fillFolder(folder.path(), 20000);
    printFigure("firmware_explorer_stall_max_20k", firmwareExplorerStallMs(folder.path()), "ms", 16);
    return 0;
}
