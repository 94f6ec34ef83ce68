/*
 * Orders device records by one field and settles ties by address. The comparators that
 * comparator() hands out read the field from both records and pass the values to compareValues(),
 * which ends in breakTie(), so sorting records and sorting values read beforehand give the same
 * order.
 */
#include "models/miner/miner_comparators.h"

#include "models/miner/miner_fields.h"

#include <array>

namespace {

using DirectionComparators = std::array<MinerComparator, 2>;

} // namespace

int MinerComparators::compareValues(MinerFieldEnum field, OrderingDirectionEnum direction,
                                    const MinerFieldValue &a, const DeviceIpAddress &aIp,
                                    const MinerFieldValue &b, const DeviceIpAddress &bIp)
{
    const auto &compare = MinerFields::getFieldComparator(field);
    // Descending swaps the operands instead of negating the result; the addresses are passed
    // unswapped, so ties stay ascending.
    return breakTie(field, direction == OrderingDirectionEnum::asc ? compare(a, b) : compare(b, a), aIp, bIp);
}

int MinerComparators::breakTie(MinerFieldEnum field, int valueOrder, const DeviceIpAddress &aIp,
                               const DeviceIpAddress &bIp)
{
    // A tie on the address field is already a tie of addresses, so comparing them again could not
    // settle it.
    if (valueOrder != 0 || field == MinerFieldEnum::ip)
        return valueOrder;
    return MinerFields::getFieldComparator(MinerFieldEnum::ip)(aIp, bIp);
}

const MinerComparator &MinerComparators::comparator(MinerFieldEnum field, OrderingDirectionEnum direction)
{
    // Built on the first call and kept, so the returned reference stays valid. Enum values serve
    // as indexes: directions must be 0 or 1 and fields below minerFieldCount.
    static const std::array<DirectionComparators, minerFieldCount> table = [] {
        std::array<DirectionComparators, minerFieldCount> byField;
        for (const auto &[field, fieldName] : EnumNames<MinerFieldEnum>::table)
            for (const auto &[direction, directionName] : EnumNames<OrderingDirectionEnum>::table)
                byField[static_cast<std::size_t>(field)][static_cast<std::size_t>(direction)] =
                    [field = field, direction = direction](const MinerFields &a, const MinerFields &b) {
                        return compareValues(field, direction, a.getFieldValue(field), a.ip(),
                                             b.getFieldValue(field), b.ip());
                    };
        return byField;
    }();
    return table[static_cast<std::size_t>(field)][static_cast<std::size_t>(direction)];
}
