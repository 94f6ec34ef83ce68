#pragma once

#include "app_infrastructure/app_controller.h"
#include "runtime/isolate/isolate_abort_signal.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_settings_item_controller.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <chrono>
#include <memory>

class AppClock;
class MinerController;

// The source of settings cloning: the row of the device whose settings are cloned (the
// model, none until one is chosen) and the tree of its settings to choose from, published once
// the device's settings document has been read. A new source replaces the old one at once;
// its tree replaces the old tree when its settings arrive.
//
// The settings are read directly on the device until they arrive, a pause of a second between
// two reads; the reads stop when the source changes and when the controller is disposed.
// Main thread only.
class CloningController : public AppController<std::shared_ptr<MinerController>> {
public:
    static constexpr std::chrono::seconds pauseBetweenReads{1};

    explicit CloningController(std::shared_ptr<AppClock> clock, QObject *parent = nullptr);
    ~CloningController() override;

    // The root of the published tree, or none.
    const StreamSubject<CloningSettingsItem> &cloningSettings() const { return _cloningSettings; }

    // Makes the row the source and reads its settings into a new tree; a device of another
    // family changes nothing.
    void setMinerController(const std::shared_ptr<MinerController> &row);
    // Unmarks the source; the tree stays published.
    void resetMinerToClone();
    // Publishes an edited tree (the settings dialog's copy).
    void setCloningSettings(CloningSettingsItem root);

    void dispose() override;

private:
    static QCoro::Task<void> readSettings(QPointer<CloningController> self,
                                          std::shared_ptr<MinerController> row, IsolateAbortSignal stop);
    void stopReading();

    std::shared_ptr<AppClock> _clock;
    StreamSubject<CloningSettingsItem> _cloningSettings{nullptr};
    std::unique_ptr<IsolateAbortController> _reading;
};
