#pragma once

#include "services/presets_service/presets_storage_dto.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>

// The process-wide holder of the user's pool presets and filter presets, stored in
// "presets.json". Lives on the main thread.
class PresetsService {
public:
    // The one service, made with no presets on first use.
    static PresetsService &instance();
    // Makes the service if needed and loads the stored presets.
    static void initialize();
    // Forgets the service (tests start clean).
    static void dispose();

    // Takes the cached "presets.json"; content that cannot be read leaves the presets as they
    // were and is kept beside the file before the next save. Without filter presets, takes over those of the
    // older "filters.json" once; they reach "presets.json" with the next save.
    void loadPresets();
    // The presets become `presets`, saved with the usual delay; false when "presets.json" takes
    // no change (StorageService::takesChange: the user is told), and then nothing changes.
    bool savePresets(PresetsStorageDto presets);
    bool updatePoolPresets(NamedMap<PoolPreset> pools);
    bool updateFilterPresets(NamedMap<FilterPreset> filters);
    // For a save the user is told of ("Preset saved"): writes the presets at once; true once they
    // are on disk, false when the write failed (the user is told why).
    static QCoro::Task<bool> writeNow();

    const PresetsStorageDto &presets() const { return _presets.value(); }
    // The presets after every change, whoever made it: each editor of presets follows them, so
    // that a preset saved or deleted in one is at once what the others hold.
    Stream<PresetsStorageDto> changes() const { return _presets.stream(); }

private:
    void takeOverOlderFilters();

    StreamSubject<PresetsStorageDto> _presets{PresetsStorageDto::empty()};
};
