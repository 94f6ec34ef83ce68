/*
 * Holds the presets as one published value that loading, taking over older filters and saving each
 * replace as a whole. Loading reads through the storage service and publishes without saving; both
 * update methods build a full copy and pass it through savePresets, so a refused change reaches
 * neither the file nor the listeners.
 */
#include "services/presets_service/presets_service.h"

#include "services/presets_service/filters_storage_dto.h"
#include "services/storage_service/storage_service.h"

#include <memory>

namespace {

std::unique_ptr<PresetsService> &current()
{
    static std::unique_ptr<PresetsService> service;
    return service;
}

} // namespace

PresetsService &PresetsService::instance()
{
    if (!current())
        current() = std::make_unique<PresetsService>();
    return *current();
}

void PresetsService::initialize()
{
    instance().loadPresets();
}

void PresetsService::dispose()
{
    current().reset();
}

void PresetsService::loadPresets()
{
    try {
        // Parsing finishes before anything is published, so a throw leaves the previous presets
        // standing.
        _presets.add(PresetsStorageDto::fromJson(StorageService::readData(StorageFile::presets)));
    } catch (const std::exception &error) {
        StorageService::keepUnreadable(StorageFile::presets, QString::fromUtf8(error.what()));
    }
    // This also runs after a failed read if the presets still held have no filters.
    if (presets().filters.empty())
        takeOverOlderFilters();
}

void PresetsService::takeOverOlderFilters()
{
    FiltersStorageDto older;
    try {
        older = FiltersStorageDto::fromJson(StorageService::readData(StorageFile::filters));
    } catch (const std::exception &error) {
        StorageService::keepUnreadable(StorageFile::filters, QString::fromUtf8(error.what()));
        return;
    }
    if (!older.filters)
        return;
    NamedMap<FilterPreset> filters;
    for (const auto &[name, modifiers] : *older.filters) {
        FilterPreset preset;
        preset.name = name;
        preset.data = modifiers;
        filters.emplace(name, std::move(preset));
    }
    // Published only, not saved; the pools just loaded are carried along.
    _presets.add(presets().copyWith(std::move(filters)));
}

bool PresetsService::savePresets(PresetsStorageDto presets)
{
    if (!StorageService::takesChange(StorageFile::presets))
        return false;
    // The JSON is built before `presets` is moved into the stream.
    StorageService::saveData(StorageFile::presets, presets.toJson());
    _presets.add(std::move(presets));
    return true;
}

bool PresetsService::updatePoolPresets(NamedMap<PoolPreset> pools)
{
    // std::nullopt keeps the current filters, whereas an empty map would clear them.
    return savePresets(presets().copyWith(std::nullopt, std::move(pools)));
}

bool PresetsService::updateFilterPresets(NamedMap<FilterPreset> filters)
{
    return savePresets(presets().copyWith(std::move(filters)));
}

QCoro::Task<bool> PresetsService::writeNow()
{
    co_return co_await StorageService::writeNow(StorageFile::presets);
}
