#pragma once

#include "popover_button.h"

#include <QCoro/QCoroTask>
#include <QRectF>
#include <functional>

class QWidget;

// What the painted cells of the device list need of the view that paints them: a popover
// anchored where a painted button is, and the widget their dialogs belong to.
class MinerListCellHost {
public:
    using MenuBuilder = std::function<QWidget *(const PopoverMenuContentBuilderParams &)>;

    virtual ~MinerListCellHost() = default;

    // Opens a popover below `anchor` (in the list's viewport), its right edge at the anchor's.
    virtual void openMenu(const QRectF &anchor, MenuBuilder builder) = 0;
    virtual QWidget *dialogContext() = 0;
};

// Runs work the view started and does not wait for; a failure is logged, never thrown.
void runViewTask(const char *what, QCoro::Task<void> work);
