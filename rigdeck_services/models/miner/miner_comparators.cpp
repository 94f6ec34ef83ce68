#include "models/miner/miner_comparators.h"

#include "models/miner/miner_fields.h"

#include <array>

namespace {

int compareMinersByField(const MinerFields &a, const MinerFields &b, MinerFieldEnum field,
                         OrderingDirectionEnum direction)
{
    const auto &compare = MinerFields::getFieldComparator(field);
    const MinerFieldValue first = a.getFieldValue(field);
    const MinerFieldValue second = b.getFieldValue(field);
    const int result = direction == OrderingDirectionEnum::asc ? compare(first, second) : compare(second, first);
    if (result != 0 || field == MinerFieldEnum::ip)
        return result;
    return MinerFields::getFieldComparator(MinerFieldEnum::ip)(a.getFieldValue(MinerFieldEnum::ip),
                                                               b.getFieldValue(MinerFieldEnum::ip));
}

using DirectionComparators = std::array<MinerComparator, 2>;

} // namespace

const MinerComparator &MinerComparators::comparator(MinerFieldEnum field, OrderingDirectionEnum direction)
{
    static const std::array<DirectionComparators, minerFieldCount> table = [] {
        std::array<DirectionComparators, minerFieldCount> byField;
        for (const auto &[field, fieldName] : EnumNames<MinerFieldEnum>::table)
            for (const auto &[direction, directionName] : EnumNames<OrderingDirectionEnum>::table)
                byField[static_cast<std::size_t>(field)][static_cast<std::size_t>(direction)]
                    = [field, direction](const MinerFields &a, const MinerFields &b) {
                          return compareMinersByField(a, b, field, direction);
                      };
        return byField;
    }();
    return table[static_cast<std::size_t>(field)][static_cast<std::size_t>(direction)];
}
