#pragma once

#include "models/farm/farm.h"
#include "services/storage_service/data_file_limits.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

// Groups handed over one at a time on the main thread, where they live: how many there are and
// the one at an index. Thousands of them are taken a slice at a time rather than copied into a
// list in one go.
struct FarmsSource {
    qsizetype count = 0;
    std::function<Farm(qsizetype)> at;

    static FarmsSource of(QList<Farm> farms);
};

// The process-wide holder of the user's network groups, stored in "farms.json". Lives on
// the main thread.
class FarmsService {
public:
    // The one service, made with no groups on first use.
    static FarmsService &instance();
    // Makes the service if needed and loads the stored groups.
    static void initialize();
    // Forgets the service (tests start clean).
    static void dispose();

    // The groups of the cached "farms.json", none when it holds none. Content with a group
    // that cannot be read gives no groups and is kept beside the file before the next save
    // replaces the file.
    void loadFarms();
    // The groups become `farms` and are saved, at once when `urgent`; their stored form is
    // taken a slice at a time and their document made off the main thread
    // (StorageService::saveTaken).
    void saveFarms(QList<Farm> farms, bool urgent = false);
    // The same for groups that live elsewhere (the groups screen's), whose stored form is taken
    // where they live.
    void saveFarms(FarmsSource farms, bool urgent = false);
    // Why `farms` could not be stored so that the next start reads them back (over the data
    // files' limits); nothing when they can. An import or edit is refused up front with it.
    static std::optional<DataFileExcess> excessOf(const QList<Farm> &farms);
    // The same for thousands of groups: taken a slice at a time, measured off the main thread.
    static QCoro::Task<std::optional<DataFileExcess>> excessOfAsync(FarmsSource farms);

    // The groups of the newest save (or as loaded), also while their stored form is taken.
    const QList<Farm> &farms();

private:
    QCoro::Task<std::function<Json()>> take(FarmsSource farms, bool keep);

    QList<Farm> _farms;
    // The groups of the newest save while they are taken where they live: they, not `_farms`,
    // are the service's until then.
    std::shared_ptr<const FarmsSource> _taking;
    // The number of the newest save; gone with the service, so that a save still being taken
    // then stops.
    std::shared_ptr<quint64> _newestSave = std::make_shared<quint64>(0);
};
