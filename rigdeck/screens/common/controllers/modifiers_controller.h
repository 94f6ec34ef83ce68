#pragma once

#include "app_infrastructure/app_controller.h"
#include "screens/common/controllers/preset_controller.h"
#include "services/miners_service/list_modifiers/miner_list_modifiers.h"
#include "services/presets_service/filter_preset.h"

#include <memory>
#include <optional>
#include <vector>

class MinersService;

// Edits the list modifiers of one miners service (filters, ordering, grouping, isolation,
// search) and keeps the saved filter presets. Every change hands the new modifiers to the
// service, which recomputes the list, and publishes them as the model. Selecting a filter
// preset applies its modifiers.
//
// One per bound miners service; main thread only.
class ModifiersController : public AppController<MinerListModifiers> {
public:
    explicit ModifiersController(std::shared_ptr<MinersService> service, QObject *parent = nullptr);
    ~ModifiersController() override;

    // The service's modifiers as they are now.
    const MinerListModifiers &modifiers() const;
    PresetController<FilterPreset> &presetController() const { return *_presetController; }
    const NamedMap<FilterPreset> &presets() const { return _presetController->presets(); }
    const std::optional<FilterPreset> &currentPreset() const { return _presetController->selected(); }
    // Whether a filter preset is selected.
    bool isSaved() const { return currentPreset().has_value(); }
    // Whether the selected preset's stored modifiers differ from the list's now.
    bool isChanged() const;

    // One filter per field: a filter replaces the one of its field in that filter's place.
    void addFilter(const MinerFilter &filter);
    void removeFilter(MinerFieldEnum field);
    // The ordering and the grouping are by one field at a time.
    void addSorting(MinerFieldEnum field, OrderingDirectionEnum direction);
    void addGrouping(MinerFieldEnum field, OrderingDirectionEnum direction);
    // Without a field, no grouping at all.
    void removeGrouping(std::optional<MinerFieldEnum> field = std::nullopt);
    // Shows only these devices: the filters and the search go, ordering and grouping stay.
    void isolate(const std::vector<DeviceIpAddress> &addresses);
    void cancelIsolation();
    // Drops the search; the rest stays.
    void resetListModifiers();
    void changeListModifiers(MinerListModifiers::Changes changes);
    // No preset, no ordering, grouping, filter, isolation or search.
    void clearModifiers();

    void dispose() override;

private:
    void publish(MinerListModifiers modifiers);

    std::shared_ptr<MinersService> _service;
    PresetController<FilterPreset> *_presetController;
    Subscription _presetSelection;
};
