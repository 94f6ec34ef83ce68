/*
 * Keeps a set of addresses as sorted runs of 64-bit keys, with the port in the upper half and the
 * address code in the lower. Lookups search the runs by halving; insert and fromJson both add
 * through insertRun, which joins whatever overlaps or touches, and erase splits a run. As runs are
 * joined wherever possible, equal sets have equal run lists, which the defaulted comparison relies
 * on.
 */
#include "models/settings/device_address_set.h"

#include "models/settings/settings_json.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr qint64 codeMask = 0xFFFFFFFFLL;

qint64 portPart(qint64 key)
{
    return key & ~codeMask;
}

DeviceIpAddress addressOf(qint64 key)
{
    // An upper half of 0 stands for an address without a port.
    const int port = static_cast<int>(key >> 32);
    return DeviceIpAddress::fromIpCode(key & codeMask, port == 0 ? std::nullopt : std::optional(port));
}

[[noreturn]] void refuse()
{
    throw settings_json::ValueError({}, "must be a list of addresses or runs of addresses of one port",
                                    "device addresses");
}

} // namespace

std::vector<DeviceAddressSet::Run>::const_iterator DeviceAddressSet::runOf(qint64 key) const
{
    // The first run that ends at or after the key.
    const auto found = std::lower_bound(_runs.begin(), _runs.end(), key,
                                        [](const Run &run, qint64 value) { return run.last < value; });
    // The run found may start after the key: with runs 10-20 and 30-40, key 25 finds 30-40 but is
    // not held.
    return found != _runs.end() && found->first <= key ? found : _runs.end();
}

bool DeviceAddressSet::contains(const DeviceIpAddress &address) const
{
    return runOf(address.identityKey()) != _runs.end();
}

void DeviceAddressSet::insert(const DeviceIpAddress &address)
{
    const qint64 key = address.identityKey();
    insertRun({key, key});
}

void DeviceAddressSet::insertRun(Run run)
{
    // The runs that overlap the new one or touch it on the same port join it.
    auto first = std::lower_bound(_runs.begin(), _runs.end(), run, [](const Run &held, const Run &added) {
        // The last code of one port and the first of the next are consecutive numbers, so touching
        // alone is not enough to join; the ports must match.
        return held.last + 1 < added.first ||
               (held.last + 1 == added.first && portPart(held.last) != portPart(added.first));
    });
    auto last = first;
    // The new run grows as it takes in its neighbours: adding 13 to 10-12 and 14-16 gives 10-13,
    // then 10-16.
    while (last != _runs.end() &&
           (last->first <= run.last ||
            (last->first == run.last + 1 && portPart(last->first) == portPart(run.last)))) {
        run.first = std::min(run.first, last->first);
        run.last = std::max(run.last, last->last);
        ++last;
    }
    // Erasing returns the place after the removed runs, where the joined run belongs; with nothing
    // to join it removes nothing.
    _runs.insert(_runs.erase(first, last), run);
}

bool DeviceAddressSet::erase(const DeviceIpAddress &address)
{
    const qint64 key = address.identityKey();
    const auto held = runOf(key);
    if (held == _runs.end())
        return false;
    // Copied, because erasing invalidates the iterator.
    const Run run = *held;
    auto at = _runs.erase(held);
    // The upper rest goes in first and the lower one before it, which keeps the order: 10-16
    // without 13 becomes 10-12 and 14-16.
    if (key < run.last)
        at = _runs.insert(at, {key + 1, run.last});
    if (run.first < key)
        _runs.insert(at, {run.first, key - 1});
    return true;
}

DeviceAddressSet DeviceAddressSet::fromJson(const Json &json)
{
    if (!json.is_array())
        refuse();
    DeviceAddressSet set;
    for (const Json &entry : json) {
        if (!entry.is_string())
            refuse();
        const QStringList ends = entry.get<QString>().split(QLatin1Char('-'));
        if (ends.size() > 2)
            refuse();
        // For a single address both ends are the same text, giving a run of one.
        const auto first = DeviceIpAddress::tryParse(ends.front());
        const auto last = DeviceIpAddress::tryParse(ends.back());
        if (!first || !last || portPart(first->identityKey()) != portPart(last->identityKey()) ||
            first->identityKey() > last->identityKey())
            refuse();
        // Stored runs may overlap or come in any order, as insertRun sorts and joins them.
        set.insertRun({first->identityKey(), last->identityKey()});
    }
    return set;
}

Json DeviceAddressSet::toJson() const
{
    Json json = Json::array();
    for (const Run &run : _runs) {
        QString text = addressOf(run.first).toString();
        if (run.last != run.first)
            text += QLatin1Char('-') + addressOf(run.last).toString();
        json.push_back(text);
    }
    return json;
}
