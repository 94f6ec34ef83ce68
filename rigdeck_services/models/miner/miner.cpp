#include "models/miner/miner.h"

#include "exceptions/app_exception.h"
#include "repository/base/repository.h"
#include "repository/device_families.h"
#include "services/settings_service/settings_service.h"

namespace {

// Each time-out on its own: the group's where it sets one, else the application's, else the
// default.
NetworkTimeoutSettings effectiveTimeouts(const Farm &farm, const AppSettings &settings)
{
    return farm.timeoutSettings()
        .value_or(NetworkTimeoutSettings{})
        .merge(settings.timeouts)
        .merge(NetworkTimeoutSettings::defaults());
}

} // namespace

Miner::Miner(Farm farm, DeviceIpAddress ip, int range, std::shared_ptr<SettingsService> settingsService,
             FirmwareVendorEnum type)
    : MinerFields(type, std::move(ip), range), _lastUpdate(QDateTime::currentDateTimeUtc()),
      _settingsService(std::move(settingsService)), _farm(std::move(farm))
{
    if (!_settingsService)
        throw AppException(QStringLiteral("A miner record needs the settings service"));
    _timeouts = effectiveTimeouts(_farm, _settingsService->settings());
}

Miner::~Miner() = default;

IsolateResult<std::any> Miner::runMinerTask(MinersTask &task, int iteration)
{
    return repository().runMinerTask(task, shared_from_this(), iteration);
}

std::unordered_set<std::type_index> Miner::supportedTasks() const
{
    std::unordered_set<std::type_index> supported;
    for (const auto &[taskClass, handler] : repository().handlers())
        if (unlocked || handler.availableWhenLocked)
            supported.insert(taskClass);
    return supported;
}

bool Miner::isTaskSupported(std::type_index taskClass) const
{
    return repository().handlers().contains(taskClass);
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
    if (const Repository *found = familyRepository())
        found->disposeClient(*this);
}

const Repository *Miner::familyRepository() const
{
    return vendorRepository(type());
}

const Repository &Miner::repository() const
{
    const Repository *found = familyRepository();
    if (!found)
        throw AppException(QStringLiteral("error.repository.not_found"));
    return *found;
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
    if (const Repository *found = familyRepository())
        found->updateClient(*this);
}
