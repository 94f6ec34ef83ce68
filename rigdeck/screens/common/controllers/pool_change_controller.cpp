/*
 * Holds the pool slots and presets behind the pool dialogs: a shared base, then one controller
 * that builds a task for devices and one that edits a stored preset. Each subclass hands the base
 * a factory for its slots, and so decides what a slot starts from. A selected preset flows from
 * the preset controller into the slots' inputs, and saving flows back from the slots into a
 * PoolPreset. Changes of slots and presets come out as the one changed signal, until dispose()
 * cuts those links.
 */
#include "screens/common/controllers/pool_change_controller.h"

#include "models/miner/miner.h"
#include "models/miner/variable_builder.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "screens/common/controllers/bulk_task_parts.h"
#include "services/presets_service/presets_service.h"

PoolsChangeController::PoolsChangeController(UiThemePtr theme, const MakeSlot &makeSlot, QObject *parent)
    : AppChangeNotifier(parent), _theme(std::move(theme)), _chooser(new UiInputController({}, this))
{
    for (int index = 0; index < slotCount; ++index) {
        _slots[std::size_t(index)] = makeSlot(index, this);
        connect(_slots[std::size_t(index)], &AppChangeNotifier::changed, this, &AppChangeNotifier::changed);
    }
    // Saving a new preset calls back into onCreatePreset() for the slots' texts. Each change of
    // the map goes through updatePoolPresets(), and a false from it leaves the controller's map as
    // it was.
    _presets = new PresetController<PoolPreset>(
        PresetsService::instance().presets().pools,
        [this](const QString &name, const QString &description) { return onCreatePreset(name, description); },
        [](const NamedMap<PoolPreset> &pools) { return PresetsService::instance().updatePoolPresets(pools); },
        this);
    _presets->follow(PresetsService::instance().changes(), &PresetsStorageDto::pools);
    // Each publication of a selection, also of the one already selected (loaded again); not the
    // name editor's notifications, which would put the loaded pools back over edited slots.
    _selection = _presets->modelSubject().listen([this](const auto &) { onPresetSelected(); });
    connect(_presets, &AppChangeNotifier::changed, this, &AppChangeNotifier::changed);
}

PoolsChangeController::~PoolsChangeController()
{
    dispose();
}

void PoolsChangeController::dispose()
{
    // Lets dispose() run twice, since the destructor calls it even after an explicit call; the
    // preset controller's own state serves as the flag.
    if (_presets->isDisposed())
        return;
    // The listeners go before the preset controller is disposed, so that nothing it sends while
    // closing reaches onPresetSelected() or is passed on as changed.
    _selection.cancel();
    for (SinglePoolChangeController *slot : _slots)
        disconnect(slot, nullptr, this, nullptr);
    disconnect(_presets, nullptr, this, nullptr);
    _presets->dispose();
}

bool PoolsChangeController::hasError() const
{
    return std::any_of(_slots.begin(), _slots.end(), [](auto *slot) { return slot->validationMessage(); });
}

bool PoolsChangeController::hasChanges() const
{
    return std::any_of(_slots.begin(), _slots.end(), [](auto *slot) { return slot->hasChanges(); });
}

bool PoolsChangeController::isSavingPresetAvailable() const
{
    return !hasError() && !_slots.front()->isCleared();
}

PoolSlots PoolsChangeController::slotChanges() const
{
    PoolSlots changes;
    for (const SinglePoolChangeController *slot : _slots)
        changes.emplace_back(slot->createPoolChange());
    return changes;
}

PoolPreset PoolsChangeController::onCreatePreset(const QString &name, const QString &description) const
{
    PoolPreset preset;
    preset.name = name;
    preset.description = description;
    for (const SinglePoolChangeController *slot : _slots) {
        // Each slot gives an entry with its URL, worker and password set, even when the text is
        // empty, so loading this preset later overwrites the three fields of every slot. The texts
        // are stored untrimmed, while the previews trim them.
        preset.data.emplace_back(PoolChange{.poolIndex = slot->index(),
                                            .url = slot->urlController().text(),
                                            .worker = slot->workerController().text(),
                                            .pass = slot->passwordController().text()});
    }
    return preset;
}

void PoolsChangeController::onPresetSelected()
{
    const std::optional<PoolPreset> &selected = _presets->selected();
    // With no selection only the chooser is emptied; the slots keep what they hold.
    _chooser->controller()->setText(selected ? selected->name : QString());
    if (selected) {
        // Stops at the shorter of the two: a preset of two entries leaves the third slot alone,
        // and entries past the third are ignored.
        for (std::size_t i = 0; i < std::min(selected->data.size(), _slots.size()); ++i) {
            const std::optional<PoolChange> &entry = selected->data[i];
            if (!entry)
                continue;
            SinglePoolChangeController &slot = *_slots[i];
            if (entry->url)
                slot.urlController().controller()->setText(*entry->url);
            if (entry->worker)
                slot.workerController().controller()->setText(*entry->worker);
            // Unlike the URL and worker, an absent password empties the input, so the password
            // typed for the former pool does not stay beside the loaded one.
            slot.passwordController().controller()->setText(entry->pass.value_or(QString()));
        }
    }
    emit changed();
}

namespace {

std::optional<MinerPool> poolOf(const MinersTask::Miners &miners, int index)
{
    // Gives a pool only for a single device whose pools are known and reach that far: with two
    // pools, index 1 gives the second and index 2 gives none.
    if (miners.size() != 1 || !miners.front()->pools || int(miners.front()->pools->size()) <= index)
        return std::nullopt;
    return (*miners.front()->pools)[std::size_t(index)];
}

} // namespace

EditPoolsDialogController::EditPoolsDialogController(UiThemePtr theme, MinersTask::Miners miners,
                                                     std::shared_ptr<NetworkGroupController> group,
                                                     QObject *parent)
    : PoolsChangeController(
          theme,
          [&](int index, QObject *owner) {
              // The base constructor runs this before _miners takes over the list, so miners is
              // still whole here. A factory called after construction would find its captured
              // references gone.
              return new EditSinglePoolController(theme, index, poolOf(miners, index), owner);
          },
          parent),
      _miners(std::move(miners)), _group(std::move(group))
{ }

namespace {

using Builder = std::optional<QString> (*)(const std::optional<QString> &, const MinerFields &, int, int);

std::optional<QString> previewOf(const MinersTask::Miners &miners, bool changed,
                                 const UiInputController &input, int index, Builder build)
{
    // The check for an empty list must come before miners.front() below. An unchanged input gives
    // no preview, so the builder runs only for text that differs from the start.
    if (miners.empty() || !changed)
        return std::nullopt;
    std::optional<QString> preview = build(input.text().trimmed(), *miners.front(), 0, index);
    return preview && !preview->isEmpty() ? preview : std::nullopt;
}

} // namespace

std::optional<QString> EditPoolsDialogController::urlPreview(int index) const
{
    const SinglePoolChangeController &slot = *poolControllers()[std::size_t(index)];
    return previewOf(_miners, slot.isUrlChanged(), slot.urlController(), index,
                     &VariableBuilder::poolUrlBuilder);
}

std::optional<QString> EditPoolsDialogController::workerPreview(int index) const
{
    const SinglePoolChangeController &slot = *poolControllers()[std::size_t(index)];
    return previewOf(_miners, slot.isWorkerChanged(), slot.workerController(), index,
                     &VariableBuilder::poolWorkerBuilder);
}

std::shared_ptr<Task> EditPoolsDialogController::createTask() const
{
    // The task works on slotChanges() as they are at this call; later edits of the slots do not
    // reach it.
    auto change = std::make_shared<ChangePoolsTask>(minersByAddress(_miners), slotChanges());
    return followedByConditionalRestart(std::move(change), _group.get());
}

namespace {

std::optional<PoolChange> entryOf(const std::optional<PoolPreset> &preset, int index)
{
    // A preset may hold fewer entries than there are slots: with one entry, indexes 1 and 2 give
    // none, as does every index for a new preset.
    if (!preset || int(preset->data.size()) <= index)
        return std::nullopt;
    return preset->data[std::size_t(index)];
}

} // namespace

EditPresetDialogController::EditPresetDialogController(UiThemePtr theme, std::optional<PoolPreset> preset,
                                                       QObject *parent)
    : PoolsChangeController(
          theme,
          [&](int index, QObject *owner) {
              // As with the devices, preset is read here before it is moved into _preset, which is
              // initialized only after the base.
              return new EditPresetSinglePoolController(theme, index, entryOf(preset, index), owner);
          },
          parent),
      _preset(std::move(preset))
{
    // The inputs are filled directly, not by selecting the preset: the slots already got its
    // entries from the factory, and the preset controller's selection stays none.
    presetController().nameInput().controller()->setText(_preset ? _preset->name : QString());
    presetController().descriptionInput().controller()->setText(
        _preset ? _preset->description.value_or(QString()) : QString());
    connect(presetController().nameInput().focusNode(), &UiFocusNode::focusChanged, this,
            &AppChangeNotifier::changed);
}

EditPresetDialogController::~EditPresetDialogController()
{
    // The base's dispose() drops only the links it made itself, so this one is cut here.
    disconnect(presetController().nameInput().focusNode(), nullptr, this, nullptr);
}

bool EditPresetDialogController::isSavingPresetAvailable() const
{
    // Adds the name's error to the base's conditions on the slots.
    return PoolsChangeController::isSavingPresetAvailable() && !presetController().nameInput().error();
}

void EditPresetDialogController::validate()
{
    presetController().nameInput().validate();
    emit changed();
}

PoolPreset EditPresetDialogController::editedPreset() const
{
    // Needs a controller made with a preset. Name and description stay the stored ones here;
    // saveOrUpdate() puts in the typed ones through copyWith() and uses the old name to find the
    // entry to replace.
    PoolPreset edited = *_preset;
    edited.data = slotChanges();
    return edited;
}
