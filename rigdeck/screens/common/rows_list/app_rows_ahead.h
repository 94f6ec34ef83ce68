#pragma once

#include <optional>
#include <utility>

// Which rows next to a list's view are ready to show: one stretch of rows that takes in the rows
// in view (painted, so ready) and those prepared next to them, cut to a page beyond each edge of
// the view. A scroll by a line then leaves one row to prepare, a scroll by a page a page, and a
// jump both pages anew. What a row shows may change meanwhile; a row prepared with other values
// is only slower to show, never shown wrong.
class AppRowsAhead {
public:
    // The view shows rows `first` to `last` (none when last < first) of `count`.
    void shown(int first, int last, int count);
    // The next rows to prepare, at most a page: those below the view first, then those above;
    // none once a page beyond each edge is ready.
    std::optional<std::pair<int, int>> next() const;
    // Rows `from` to `to`, as `next` gave them, are ready.
    void prepared(int from, int to);
    // The stretch of rows that are ready, those in view among them once shown.
    std::pair<int, int> ready() const { return {_readyFirst, _readyLast}; }

private:
    // A page beyond each edge of the view, within the list.
    std::pair<int, int> window() const;

    int _first = 0, _last = -1, _count = 0;
    int _readyFirst = 0, _readyLast = -1;
};
