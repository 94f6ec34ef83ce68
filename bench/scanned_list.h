#pragma once

#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "services/miners_service/miners_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

// Waits for the first scan of a list of simulated devices to be over: no task runs and the rows
// have stopped coming for a second. Says how many devices show; false when none came in 300 s.
inline bool waitForScannedList(MinerListController &list)
{
    std::size_t shown = 0;
    QElapsedTimer overall;
    overall.start();
    QElapsedTimer steady;
    steady.start();
    while (!(shown > 0 && steady.elapsed() > 1000)) {
        if (overall.elapsed() > 300000) {
            std::fprintf(stderr, "the scan found no device\n");
            return false;
        }
        if (list.minersService().currentTask() || list.filteredOrdered().size() != shown) {
            shown = list.filteredOrdered().size();
            steady.restart();
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    std::fprintf(stderr, "%zu devices shown\n", shown);
    return true;
}
