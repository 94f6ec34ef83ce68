#include "models/miner/miner.h"

#include "exceptions/app_exception.h"
#include "models/settings/app_settings.h"

namespace {

// Each time-out on its own: the group's where it sets one, else the application's, else the
// default.
NetworkTimeoutSettings effectiveTimeouts(const Farm &farm, const AppSettings &settings)
{
    return farm.timeoutsUnder(settings)
        .value_or(NetworkTimeoutSettings{})
        .merge(settings.timeouts)
        .merge(NetworkTimeoutSettings::defaults());
}

} // namespace

Miner::Miner(Farm farm, DeviceIpAddress ip, int range, std::shared_ptr<const MinerRuntime> runtime,
             FirmwareVendorEnum type)
    : MinerFields(type, std::move(ip), range), _lastUpdate(QDateTime::currentDateTimeUtc()),
      _runtime(std::move(runtime)), _farm(std::move(farm))
{
    if (!_runtime)
        throw AppException(QStringLiteral("A miner record needs its runtime"));
    _timeouts = effectiveTimeouts(_farm, _runtime->settings());
}

Miner::~Miner() = default;

IsolateResult<std::any> Miner::runMinerTask(MinersTask &task, int iteration)
{
    return _runtime->runMinerTask(task, shared_from_this(), iteration);
}

std::unordered_set<std::type_index> Miner::supportedTasks() const
{
    return _runtime->supportedTasks(*this);
}

bool Miner::isTaskSupported(std::type_index taskClass) const
{
    return _runtime->isTaskSupported(*this, taskClass);
}

std::shared_ptr<const MinerFields> Miner::sharedCopy() const
{
    if (!_sharedCopy)
        _sharedCopy = std::make_shared<const MinerFields>(copy());
    return _sharedCopy;
}

void Miner::resultApplied()
{
    noteChange();
    _lastUpdate.add(QDateTime::currentDateTimeUtc());
}

void Miner::dispose()
{
    _runtime->disposeClient(*this);
}

// The client is renewed only when a time-out in force changes: a publication that leaves
// them as they are (a new theme, say) renews nothing, even though every publication hands
// over a new settings value. The group's override is read at each publication.
void Miner::followSettings(const AppSettings &settings)
{
    auto timeouts = effectiveTimeouts(_farm, settings);
    if (timeouts == _timeouts)
        return;
    _timeouts = std::move(timeouts);
    _runtime->updateClient(*this);
}
