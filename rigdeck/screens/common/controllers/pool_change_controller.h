#pragma once

#include "models/tasks/base/miners_task.h"
#include "screens/common/controllers/preset_controller.h"
#include "screens/common/controllers/single_pool_change_controller.h"
#include "services/presets_service/pool_preset.h"

#include <array>
#include <functional>
#include <memory>

class NetworkGroupController;
class Task;

// The pool change dialog's model: three pool slots, the pool presets and the loaded one. The
// dialog either builds a task for devices (EditPoolsDialogController) or edits a stored preset
// (EditPresetDialogController). It notifies whenever a slot or the presets' controller does.
class PoolsChangeController : public AppChangeNotifier {
    Q_OBJECT

public:
    static constexpr int slotCount = 3;
    using MakeSlot = std::function<SinglePoolChangeController *(int index, QObject *parent)>;

    ~PoolsChangeController() override;

    const UiThemePtr &theme() const { return _theme; }
    const std::array<SinglePoolChangeController *, slotCount> &poolControllers() const { return _slots; }
    // The loaded preset's name, empty while none is.
    UiInputController &presetChooserInput() const { return *_chooser; }
    PresetController<PoolPreset> &presetController() const { return *_presets; }

    bool hasError() const;
    bool hasChanges() const;
    // No slot in error and the first slot not cleared.
    virtual bool isSavingPresetAvailable() const;
    // The slots' changes in slot order.
    PoolSlots slotChanges() const;
    // A preset of the slots' texts as typed.
    PoolPreset onCreatePreset(const QString &name, const QString &description) const;

    void dispose();

protected:
    PoolsChangeController(UiThemePtr theme, const MakeSlot &makeSlot, QObject *parent);

private:
    // Copies the selected preset's entries into their slots; an absent entry leaves its slot.
    void onPresetSelected();

    UiThemePtr _theme;
    std::array<SinglePoolChangeController *, slotCount> _slots{};
    UiInputController *_chooser;
    PresetController<PoolPreset> *_presets;
    Subscription _selection;
};

// The pools of devices of one group: the slots start from the device's pools when there is one
// device, empty otherwise.
class EditPoolsDialogController : public PoolsChangeController {
    Q_OBJECT

public:
    EditPoolsDialogController(UiThemePtr theme, MinersTask::Miners miners,
                              std::shared_ptr<NetworkGroupController> group, QObject *parent = nullptr);

    const MinersTask::Miners &miners() const { return _miners; }
    // What the slot's URL or worker becomes on the first device, while it differs from the
    // start and expands to some text.
    std::optional<QString> urlPreview(int index) const;
    std::optional<QString> workerPreview(int index) const;
    // The change of the three slots over the devices, then a reboot or restart where a device
    // asks for one.
    std::shared_ptr<Task> createTask() const;

private:
    MinersTask::Miners _miners;
    std::shared_ptr<NetworkGroupController> _group;
};

// A stored pool preset edited, or a new one (none).
class EditPresetDialogController : public PoolsChangeController {
    Q_OBJECT

public:
    EditPresetDialogController(UiThemePtr theme, std::optional<PoolPreset> preset, QObject *parent = nullptr);
    ~EditPresetDialogController() override;

    const std::optional<PoolPreset> &preset() const { return _preset; }
    bool isSavingPresetAvailable() const override;
    // Shows the name's message, if any.
    void validate();
    // The preset as edited, for the presets' controller to store under the name typed.
    PoolPreset editedPreset() const;

private:
    std::optional<PoolPreset> _preset;
};
