/*
 * Carries the dialog state between storage and its readers. readStored() parses the file through
 * fromJson(), and setCurrent() puts a record into the one slot that current() reads. Later changes
 * come in by updateWith() or by the change signal of the column lists, and both end in save(),
 * which passes on the complete toJson() form. Whether a change reaches storage hangs on _saves and
 * _saveListener, which dispose() switches off together.
 */
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"

#include "app_dto/ui_dialog_constants/dialog_state_json.h"
#include "services/storage_service/storage_service.h"

#include <QObject>

namespace {

std::unique_ptr<UiDialogConstants> &currentRecord()
{
    static std::unique_ptr<UiDialogConstants> record;
    return record;
}

template <typename T>
void assignIfGiven(std::optional<T> &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

} // namespace

// Null columns are replaced here because toJson() and columnsConfiguration() dereference _columns
// without a check.
UiDialogConstants::UiDialogConstants(Values values, std::unique_ptr<AppDeviceColumnsConfiguration> columns,
                                     bool saves)
    : _values(std::move(values)),
      _columns(columns ? std::move(columns) : AppDeviceColumnsConfiguration::defaults()), _saves(saves)
{
    // The listener captures this record's address, so it must be cut before the record goes away;
    // the destructor does that through dispose().
    if (_saves)
        _saveListener =
            QObject::connect(_columns.get(), &AppChangeNotifier::changed, [this] { save(false); });
}

UiDialogConstants::~UiDialogConstants()
{
    dispose();
}

UiDialogConstants &UiDialogConstants::defaults()
{
    // All callers share this one record: an update made on it is not stored, but later readers see
    // it until the program ends.
    static UiDialogConstants record({}, {}, false);
    return record;
}

UiDialogConstants *UiDialogConstants::current()
{
    return currentRecord().get();
}

UiDialogConstants &UiDialogConstants::currentOrDefaults()
{
    return current() ? *current() : defaults();
}

void UiDialogConstants::setCurrent(std::unique_ptr<UiDialogConstants> constants)
{
    // The former record is destroyed here, so pointers taken from current() before the call are no
    // longer valid. Passing null empties the slot and sends readers back to defaults().
    currentRecord() = std::move(constants);
}

std::unique_ptr<UiDialogConstants> UiDialogConstants::fromJson(const Json &json)
{
    using namespace dialog_state_json;
    if (!json.is_object())
        throw std::invalid_argument("the dialog state is no object");
    Values values{
        .install = optional<InstallDialogConstants>(json, "install"),
        .update = optional<InstallDialogConstants>(json, "update"),
        .viewType = optional<MinerListViewTypeEnum>(json, "viewType"),
        .viewMode = optional<MinerListViewModeEnum>(json, "viewMode"),
        .overviewMode = optional<MinerListOverviewModeEnum>(json, "overviewMode"),
        .overviewSize = optional<MinerListOverviewSizeEnum>(json, "overviewSize"),
        .skippedBuild = truncatedInt(json, "skippedBuild"),
        .diagnosticReportsPath = optional<QString>(json, "diagnosticReportsPath"),
        .groupStatisticRefreshIntervalSeconds =
            truncatedInt(json, "groupStatisticRefreshIntervalSeconds").value_or(15),
    };
    // Stays empty when the key is absent or null, and the constructor then fills in the default
    // lists.
    std::unique_ptr<AppDeviceColumnsConfiguration> columns;
    if (const auto it = json.find("columnsConfiguration"); it != json.end() && !it->is_null())
        columns = AppDeviceColumnsConfiguration::fromJson(*it);
    return std::make_unique<UiDialogConstants>(std::move(values), std::move(columns));
}

std::unique_ptr<UiDialogConstants> UiDialogConstants::readStored()
{
    try {
        return fromJson(StorageService::readData(StorageFile::uiConstants));
    } catch (const std::exception &error) {
        // The unreadable data has to be put aside before the fresh record is used, since that
        // record saves to the same storage file at its first change.
        StorageService::keepUnreadable(StorageFile::uiConstants, QString::fromUtf8(error.what()));
        return std::make_unique<UiDialogConstants>();
    }
}

Json UiDialogConstants::toJson() const
{
    // The keys must match those in fromJson(); a new value also needs its line in updateWith().
    return {{"install", _values.install},
            {"update", _values.update},
            {"viewType", _values.viewType},
            {"viewMode", _values.viewMode},
            {"overviewMode", _values.overviewMode},
            {"overviewSize", _values.overviewSize},
            {"columnsConfiguration", _columns->toJson()},
            {"skippedBuild", _values.skippedBuild},
            {"diagnosticReportsPath", _values.diagnosticReportsPath},
            {"groupStatisticRefreshIntervalSeconds", _values.groupStatisticRefreshIntervalSeconds}};
}

void UiDialogConstants::updateWith(const Update &update)
{
    assignIfGiven(_values.install, update.install);
    assignIfGiven(_values.update, update.update);
    assignIfGiven(_values.viewType, update.viewType);
    assignIfGiven(_values.viewMode, update.viewMode);
    assignIfGiven(_values.overviewMode, update.overviewMode);
    assignIfGiven(_values.overviewSize, update.overviewSize);
    assignIfGiven(_values.skippedBuild, update.skippedBuild);
    assignIfGiven(_values.diagnosticReportsPath, update.diagnosticReportsPath);
    if (update.groupStatisticRefreshIntervalSeconds)
        _values.groupStatisticRefreshIntervalSeconds = *update.groupStatisticRefreshIntervalSeconds;
    // One save follows all the assignments, so storage is handed a single state with the whole
    // update in it.
    save(update.urgent);
}

void UiDialogConstants::dispose()
{
    // Can run twice, as it does when the destructor follows an explicit call: Qt merely returns
    // false for a connection already cut.
    QObject::disconnect(_saveListener);
    _saves = false;
}

void UiDialogConstants::save(bool urgent) const
{
    if (_saves)
        StorageService::saveData(StorageFile::uiConstants, toJson(), urgent);
}
