#pragma once

#include "app_dto/ui_dialog_constants/app_device_columns_configuration.h"
#include "app_dto/ui_dialog_constants/install_dialog_constants.h"
#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"

#include <QMetaObject>
#include <memory>
#include <optional>

// The values of the dialog state.
struct UiDialogValues {
    std::optional<InstallDialogConstants> install;
    std::optional<InstallDialogConstants> update;
    std::optional<MinerListViewTypeEnum> viewType;
    std::optional<MinerListViewModeEnum> viewMode;
    std::optional<MinerListOverviewModeEnum> overviewMode;
    std::optional<MinerListOverviewSizeEnum> overviewSize;
    std::optional<int> skippedBuild;
    std::optional<QString> diagnosticReportsPath;
    int groupStatisticRefreshIntervalSeconds = 15;
};

// The values `UiDialogConstants::updateWith` replaces; absent ones keep theirs (none can be cleared).
struct UiDialogUpdate {
    std::optional<InstallDialogConstants> install;
    std::optional<InstallDialogConstants> update;
    std::optional<MinerListViewTypeEnum> viewType;
    std::optional<MinerListViewModeEnum> viewMode;
    std::optional<MinerListOverviewModeEnum> overviewMode;
    std::optional<MinerListOverviewSizeEnum> overviewSize;
    std::optional<int> skippedBuild;
    std::optional<QString> diagnosticReportsPath;
    std::optional<int> groupStatisticRefreshIntervalSeconds;
    bool urgent = false;
};

// What the window remembers from one run to the next about its dialogs and views: the last
// firmware dialog inputs, the device list's view choices and column lists, the skipped
// update build, the folder of diagnostic reports and the statistics refresh interval. Stored
// in "defaults.json"; an absent view choice means the list's own default.
//
// `current()` is the record read at start-up, owned by the GUI's services from their set-up
// to their disposal; before and after, readers get `defaults()`, a stand-in that saves
// nothing. A record that saves hands its whole JSON form to the storage service on every
// change: `updateWith` for the values, any edit of its column lists for the columns.
class UiDialogConstants {
public:
    using Values = UiDialogValues;
    using Update = UiDialogUpdate;

    // Without columns the record gets both default column lists of its own.
    explicit UiDialogConstants(Values values = {},
                               std::unique_ptr<AppDeviceColumnsConfiguration> columns = {},
                               bool saves = true);
    ~UiDialogConstants();
    UiDialogConstants(const UiDialogConstants &) = delete;
    UiDialogConstants &operator=(const UiDialogConstants &) = delete;

    static UiDialogConstants &defaults();
    static UiDialogConstants *current();
    // `current()` while set, else `defaults()`.
    static UiDialogConstants &currentOrDefaults();
    static void setCurrent(std::unique_ptr<UiDialogConstants> constants);

    // Reads the state; throws on any malformed value (a wrong kind, an unknown enum member, a
    // column list without "model", a column item without its keys).
    static std::unique_ptr<UiDialogConstants> fromJson(const Json &json);
    // The state of the preloaded data file. An unreadable one is kept beside the file, and a
    // fresh record with every value at its default takes its place.
    static std::unique_ptr<UiDialogConstants> readStored();

    // All ten keys, absent values as null.
    Json toJson() const;

    void updateWith(const Update &update);
    // Stops saving and releases the column lists' listener.
    void dispose();

    const Values &values() const { return _values; }
    AppDeviceColumnsConfiguration &columnsConfiguration() const { return *_columns; }

private:
    void save(bool urgent) const;

    Values _values;
    std::unique_ptr<AppDeviceColumnsConfiguration> _columns;
    bool _saves;
    QMetaObject::Connection _saveListener;
};
