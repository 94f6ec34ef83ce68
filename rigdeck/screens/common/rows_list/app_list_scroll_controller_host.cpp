/*
 * Keeps the offset clamped to the extent and signals real changes alone.
 */
#include "screens/common/rows_list/app_list_scroll_controller_host.h"

#include <algorithm>

void AppListScrollControllerHost::jumpTo(double offset)
{
    const double clamped = std::clamp(offset, 0.0, _extent);
    if (clamped == _offset)
        return;
    _offset = clamped;
    emit offsetChanged(_offset);
}

void AppListScrollControllerHost::setExtent(double extent)
{
    extent = std::max(0.0, extent);
    if (extent == _extent)
        return;
    _extent = extent;
    emit extentChanged(_extent);
    // An extent cut from 300 to 100 pulls an offset of 250 back to 100.
    jumpTo(_offset);
}
