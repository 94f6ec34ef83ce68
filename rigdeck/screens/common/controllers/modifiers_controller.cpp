/*
 * Turns edits of a device list into new modifier values for one miners service. The editing
 * methods start from the service's current modifiers, change a copy and pass it to publish, which
 * hands it to the service and then to the model. Selecting a saved filter preset takes the same
 * way through a subscription. The service holds the state the edits start from; the model only
 * repeats it for listeners.
 */
#include "screens/common/controllers/modifiers_controller.h"

#include "services/miners_service/miners_service.h"
#include "services/presets_service/presets_service.h"

namespace {

// Copies the other entries in their order into a new map; a field that has no entry gives a plain
// copy.
template <typename V>
MinerFieldMap<V> without(const MinerFieldMap<V> &map, MinerFieldEnum field)
{
    MinerFieldMap<V> kept;
    for (const auto &[key, value] : map)
        if (key != field)
            kept.set(key, value);
    return kept;
}

} // namespace

ModifiersController::ModifiersController(std::shared_ptr<MinersService> service, QObject *parent)
    : AppController<MinerListModifiers>(service->modifiers(), parent), _service(std::move(service))
{
    // The modifiers are read when a preset is created, so it stores what the list shows at that
    // moment.
    const auto create = [this](const QString &name, const QString &description) {
        FilterPreset preset;
        preset.name = name;
        preset.description = description;
        preset.data = modifiers();
        return preset;
    };
    const auto store = [](const NamedMap<FilterPreset> &filters) {
        return PresetsService::instance().updateFilterPresets(filters);
    };
    _presetController =
        new PresetController<FilterPreset>(PresetsService::instance().presets().filters, create, store, this);
    _presetController->follow(PresetsService::instance().changes(), &PresetsStorageDto::filters);
    // A preset applies when it is selected, not on the editor's other notifications (typing
    // a name would drop filters that are not saved yet).
    _presetSelection =
        _presetController->modelSubject().stream().listen([this](const std::optional<FilterPreset> &preset) {
            // A selection that ends without a new preset leaves the list's modifiers as they are.
            if (preset)
                publish(preset->data);
        });
}

ModifiersController::~ModifiersController() = default;

const MinerListModifiers &ModifiersController::modifiers() const
{
    return _service->modifiers();
}

bool ModifiersController::isChanged() const
{
    // Compares with the stored preset of the same name, not the selected copy; a selected preset
    // that is no longer stored counts as changed.
    const auto &preset = currentPreset();
    if (!preset)
        return false;
    const auto stored = presets().find(preset->name);
    return stored == presets().end() || !(stored->second.data == modifiers());
}

void ModifiersController::publish(MinerListModifiers modifiers)
{
    if (isDisposed())
        return;
    // The service comes first: a listener woken by the model's change may call modifiers(), which
    // reads the service.
    _service->setModifiers(modifiers);
    updateModel(std::move(modifiers));
}

void ModifiersController::addFilter(const MinerFilter &filter)
{
    auto filters = modifiers().filters();
    filters.set(filter.field(), filter);
    publish(modifiers().copyWith({.filters = std::move(filters)}));
}

void ModifiersController::removeFilter(MinerFieldEnum field)
{
    publish(modifiers().copyWith({.filters = without(modifiers().filters(), field)}));
}

void ModifiersController::addSorting(MinerFieldEnum field, OrderingDirectionEnum direction)
{
    // A map of one entry replaces the whole ordering: sorting by B after A leaves B alone.
    publish(modifiers().copyWith({.ordering = MinerListModifiers::Directions{{field, direction}}}));
}

void ModifiersController::addGrouping(MinerFieldEnum field, OrderingDirectionEnum direction)
{
    publish(modifiers().copyWith({.grouping = MinerListModifiers::Directions{{field, direction}}}));
}

void ModifiersController::removeGrouping(std::optional<MinerFieldEnum> field)
{
    const auto &grouping = modifiers().grouping();
    publish(modifiers().copyWith(
        {.grouping = field && grouping ? without(*grouping, *field) : MinerListModifiers::Directions()}));
}

void ModifiersController::isolate(const std::vector<DeviceIpAddress> &addresses)
{
    const MinerListModifiers &current = modifiers();
    publish(MinerListModifiers(current.ordering(), current.grouping(), {}, addresses, std::nullopt));
}

void ModifiersController::cancelIsolation()
{
    publish(modifiers().copyWith({.isolatedIps = std::vector<DeviceIpAddress>()}));
}

void ModifiersController::resetListModifiers()
{
    publish(modifiers().reset(false));
}

void ModifiersController::changeListModifiers(MinerListModifiers::Changes changes)
{
    publish(modifiers().copyWith(std::move(changes)));
}

void ModifiersController::clearModifiers()
{
    // The selection goes first: with a preset still selected, the empty modifiers would count as a
    // change of it.
    _presetController->clear();
    publish(MinerListModifiers());
}

void ModifiersController::dispose()
{
    // Cancelled before the preset controller closes, so that nothing it still emits reaches
    // publish.
    _presetSelection.cancel();
    _presetController->dispose();
    AppController<MinerListModifiers>::dispose();
}
