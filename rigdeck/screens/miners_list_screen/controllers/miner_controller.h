#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/miner/miner.h"
#include "theme/ui_theme.h"
#include "util/streams/stream_subject.h"

#include <QColor>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class MinerListController;

// One device row of the device list: its record (followed when the engine replaces it), its
// selection and hover, whether it is the source of settings cloning, what a click does, its
// colours and the way to the device's own web page.
//
// The list makes one for an address when something needs it (a view's row in view, the side
// drawer, a row menu, the clone source); it lives as long as one of them holds it and follows
// the record of its address meanwhile, and it is disposed one frame after its address left the
// group's records. The selection is the list's, so that a row that goes loses none of it. A row
// follows its record's updates only while someone listens to `changed`. The modifier keys of a
// click come with the click. Main thread only.
class MinerController : public AppController<std::shared_ptr<Miner>>,
                        public std::enable_shared_from_this<MinerController> {
public:
    // `onSelectionChanged` runs after every selection change of this row.
    MinerController(std::shared_ptr<Miner> miner, MinerListController *list,
                    std::function<void()> onSelectionChanged);
    ~MinerController() override;

    const std::shared_ptr<Miner> &miner() const { return model(); }
    MinerListController *list() const;

    bool selected() const;
    bool hovered() const { return _hovered; }
    void setHovered(bool hovered);
    bool isCloningSource() const { return _isCloningSource; }

    // Selects or deselects the row; the clone source ignores it. Selecting with Shift held
    // first selects the visible rows between the selection and this one.
    void setSelected(bool selected, Qt::KeyboardModifiers modifiers = {});
    // A plain click shows the device in the side drawer; with Ctrl, Alt, Shift or Meta it
    // flips the selection (Shift: as a range when selecting).
    void handleMinerClick(Qt::KeyboardModifiers modifiers);
    // Alt: sorts the list by model (ascending, unless it is already). Otherwise opens the
    // device's web page; failures go to the caller.
    void openMinerDashboard(Qt::KeyboardModifiers modifiers);
    // Drops the device from the group's records; the next result drops the row.
    void removeFromList();
    // Marks or unmarks the row as the clone source; either way it is deselected.
    void setCloningSourceState(bool isSource);

    // The state colours of the row.
    QColor getBorderColor(const UiTheme &theme) const;
    QColor getBackgroundColor(const UiTheme &theme) const;
    QColor getPrimaryTextColor(const UiTheme &theme) const;
    QColor getSecondaryTextColor(const UiTheme &theme) const;

    // Follows the record the engine put in place of this row's, keeping the row's state.
    void follow(std::shared_ptr<Miner> miner);

    void dispose() override;

    // "MinerController<vendor:address>", for logs.
    QString toString() const;

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    // Follows the record's updates while `changed` is listened to.
    void followUpdatesIfNeeded();
    void subscribe();

    QPointer<MinerListController> _list;
    std::function<void()> _onSelectionChanged;
    bool _hovered = false;
    bool _isCloningSource = false;
    Subscription _updatedSubscription;
};

// The link to a device's own web page, as the device's family makes it (DeviceFamily::webPage)
// from the record and the repository's session: "http://<address>" unless the family says
// otherwise.
QUrl minerDashboardUrl(const Miner &miner);
