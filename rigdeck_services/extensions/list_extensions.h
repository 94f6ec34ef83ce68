#pragma once

#include <QtGlobal>

// Inserts `item` into `list`, which is sorted by `compare` (negative, zero or positive like
// a three-way comparison), at its place found by bisection. An item equal to an element
// goes before the element the search meets, so insertion order among equals is not kept.
template <typename List, typename T, typename Compare>
void sortingInsertion(List &list, T &&item, Compare compare)
{
    qsizetype start = 0;
    qsizetype end = list.size();
    while (start != end) {
        const qsizetype mid = (start + end) / 2;
        const int c = compare(item, list[mid]);
        if (c == 0) {
            start = mid;
            break;
        }
        if (c < 0)
            end = mid;
        else
            start = mid == start ? mid + 1 : mid;
    }
    list.insert(list.begin() + start, std::forward<T>(item));
}
