#pragma once

#include "models/farm/farm.h"
#include "services/storage_service/data_file_limits.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <optional>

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
    // The groups become `farms` and are saved, at once when `urgent`; their document is made
    // off the main thread (StorageService::saveMade).
    void saveFarms(QList<Farm> farms, bool urgent = false);
    // Why `farms` could not be stored so that the next start reads them back (over the data
    // files' limits); nothing when they can. An import or edit is refused up front with it.
    static std::optional<DataFileExcess> excessOf(const QList<Farm> &farms);
    // The same worked out off the main thread, for lists of thousands of groups.
    static QCoro::Task<std::optional<DataFileExcess>> excessOfAsync(QList<Farm> farms);

    const QList<Farm> &farms() const { return _farms; }

private:
    QList<Farm> _farms;
};
