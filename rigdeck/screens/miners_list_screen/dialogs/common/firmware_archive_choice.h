#pragma once

#include "app_dto/ui_dialog_constants/install_dialog_constants.h"
#include "app_infrastructure/app_controller.h"
#include "models/tasks/types/install_fw_force_model_enum.h"
#include "runtime/isolate/isolate_result.h"
#include "screens/miners_list_screen/dialogs/common/firmware_explorer.h"
#include "ui_components/input/ui_input_controller.h"

#include <QCoro/QCoroTask>
#include <QFutureWatcher>
#include <QWidget> // the inputs' focus nodes point at widgets
#include <map>
#include <memory>
#include <optional>

// What both firmware dialogs ask for the maker's firmware: the folder of the archives, the
// firmware name and version (suggested from the folder's archives) and a model to force. The
// folder is listed off the main thread; until its listing arrives the explorer is empty, and a
// later choice drops an earlier listing's answer. It notifies on every change of the folder,
// the explorer, the inputs' messages and the forced model.
class FirmwareArchiveChoice : public AppChangeNotifier {
    Q_OBJECT

public:
    // Seeded from the stored record of the dialog (folder, name, version).
    FirmwareArchiveChoice(FirmwareExplorer::Mode mode, const std::optional<InstallDialogConstants> &stored,
                          QObject *parent = nullptr);
    ~FirmwareArchiveChoice() override;

    // A path as it is used: absolute and cleaned (no "." or ".." parts, no doubled separators).
    static QString cleanPath(const QString &path);
    // The version as the devices take it: trimmed, without a leading "v" or "v." (lower case).
    static QString cleanVersion(const QString &version);
    // A count or port input: digits only, at most `maxLength` of them, required, from 1 to `max`;
    // it starts at the stored value, else at `fallback`.
    static UiInputController *numberInput(std::optional<int> stored, int fallback, int maxLength,
                                          std::optional<qint64> max, QObject *parent);

    // An input's whole number as stored; none for a text that is none.
    static std::optional<int> storedNumber(const UiInputController &input);

    const std::optional<QString> &directory() const { return _directory; }
    const std::shared_ptr<const FirmwareExplorer> &explorer() const { return _explorer; }
    UiInputController &name() const { return *_name; }
    UiInputController &version() const { return *_version; }
    // The forced model's title, or the automatic detection; read only.
    UiInputController &modelDisplay() const { return *_modelDisplay; }
    const std::optional<InstallFwForceModelEnum> &forcedModel() const { return _forcedModel; }

    // True unless a folder is chosen and neither the name nor the version holds a message.
    bool hasError() const;
    void validate();
    // The folder, name and version to store (none where empty); never the forced model.
    InstallDialogConstants storedValues() const;

    // With a path (a drop) that folder; without one, the folder picker's answer (opening in the
    // stored folder while it exists), also when cancelled, which clears the choice.
    void pickDirectoryPath(std::optional<QString> path = std::nullopt);
    void setOverrideModel(std::optional<InstallFwForceModelEnum> model);
    // The explorer's suggestions for a text, worked out in the worker pool a slice of archives
    // at a time; asking again for the same input stops the work of the earlier text.
    QCoro::Task<QStringList> getFirmwareNameSuggestions(const QString &text);
    QCoro::Task<QStringList> getFirmwareVersionSuggestions(const QString &text);

signals:
    // A new explorer: the suggestions of the inputs' texts are others now.
    void explorerChanged();

private:
    void setExplorer(QString path, std::vector<FirmwareExplorer::File> files);
    void setDirectory(std::optional<QString> directory);
    QCoro::Task<QStringList> suggest(FirmwareExplorer::Field field, const QString &text);

    FirmwareExplorer::Mode _mode;
    std::optional<QString> _startFolder;
    std::optional<QString> _directory;
    std::shared_ptr<const FirmwareExplorer> _explorer;
    QFutureWatcher<FirmwareExplorer::Listing> *_listing = nullptr;
    UiInputController *_name;
    UiInputController *_version;
    UiInputController *_modelDisplay;
    std::optional<InstallFwForceModelEnum> _forcedModel;
    // The suggestions being worked out, by field.
    std::map<FirmwareExplorer::Field, IsolateResult<QStringList>> _suggesting;
};
