/*
 * Merges temperatures into one range and writes it as text or JSON. Board ranges are reduced to
 * their bounds and take the same path as plain values.
 */
#include "dto/miner/common/temp_range_dto.h"

#include <algorithm>
#include <charconv>
#include <limits>

std::optional<TempRangeDto> TempRangeDto::fromList(const std::vector<std::optional<TempRangeDto>> &boards)
{
    std::vector<TempRangeDto> present;
    std::vector<int> values;
    for (const auto &board : boards) {
        if (!board)
            continue;
        present.push_back(*board);
        values.push_back(board->min);
        values.push_back(board->max);
    }
    // Boards 55~70, none and 60~72 give 55~72 with two plates; absent boards are skipped, so a
    // plate's position is not its board number.
    auto range = fromIntList(values);
    if (range)
        range->plates = std::move(present);
    return range;
}

std::optional<TempRangeDto> TempRangeDto::fromIntList(const std::vector<int> &values)
{
    if (values.empty())
        return std::nullopt;
    const auto [min, max] = std::minmax_element(values.begin(), values.end());
    return TempRangeDto{.max = *max, .min = *min};
}

int TempRangeDto::compareTo(const TempRangeDto &other) const
{
    // Gives 1, 0 or -1; 0 does not mean equal, as 50~72 and 60~72 tie.
    return (max > other.max) - (max < other.max);
}

QString TempRangeDto::toString() const
{
    // Into one buffer: the list's search writes two ranges for every device of a large list,
    // and two numbers joined as texts made three texts each time.
    char text[2 * std::numeric_limits<int>::digits10 + 8];
    // With a 32-bit int the buffer holds 2 * 9 + 8 = 26 characters; two numbers of at most 11 and
    // the tilde need 23.
    char *end = std::to_chars(text, text + sizeof(text), min).ptr;
    *end++ = '~';
    end = std::to_chars(end, text + sizeof(text), max).ptr;
    return QString::fromLatin1(text, end - text);
}

Json TempRangeDto::toJson() const
{
    return Json{{"max", max}, {"min", min}, {"plates", plates}};
}
