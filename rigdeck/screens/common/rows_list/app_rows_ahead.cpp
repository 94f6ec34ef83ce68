/*
 * Tracks one unbroken stretch of ready rows around the view. shown is told the view after a paint,
 * next names the gap to fill, and prepared joins that gap to the stretch.
 */
#include "screens/common/rows_list/app_rows_ahead.h"

#include <algorithm>

std::pair<int, int> AppRowsAhead::window() const
{
    // Rows 20 to 29 of 100 make a page of 10 and a window of 10 to 39: from a fresh start next
    // gives 30 to 39, then 10 to 19.
    const int page = _last - _first + 1;
    return {std::max(0, _first - page), std::min(_count - 1, _last + page)};
}

void AppRowsAhead::shown(int first, int last, int count)
{
    _first = first;
    _last = last;
    _count = count;
    const auto [from, to] = window();
    const int readyFirst = std::max(_readyFirst, from), readyLast = std::min(_readyLast, to);
    // What was ready and still lies next to the view stays ready; after a jump, only the view is.
    if (readyFirst > readyLast || readyLast < first - 1 || readyFirst > last + 1) {
        _readyFirst = first;
        _readyLast = last;
        return;
    }
    _readyFirst = std::min(readyFirst, first);
    _readyLast = std::max(readyLast, last);
}

std::optional<std::pair<int, int>> AppRowsAhead::next() const
{
    if (_last < _first)
        return std::nullopt;
    const auto [from, to] = window();
    if (_readyLast < to)
        return std::pair{_readyLast + 1, to};
    if (_readyFirst > from)
        return std::pair{from, _readyFirst - 1};
    return std::nullopt;
}

void AppRowsAhead::prepared(int from, int to)
{
    _readyFirst = std::min(_readyFirst, from);
    _readyLast = std::max(_readyLast, to);
}
