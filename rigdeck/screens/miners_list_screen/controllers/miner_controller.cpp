/*
 * Presents one device record as a list row: selection, clicks, colours and change notices. The row
 * listens to its record's update stream only while something listens to the row, which
 * connectNotify, disconnectNotify and follow keep true. Selection is kept by the list and looked
 * up by address, while the hover and clone source flags are the row's own. The list pointer may be
 * null and is checked before use.
 */
#include "screens/miners_list_screen/controllers/miner_controller.h"

#include "repository/device_families.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/rigdeck_app.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_environment.h"
#include "services/logging_service/logging_service.h"
#include "services/miners_service/miners_service.h"
#include "util/next_turn.h"

#include <QMetaMethod>

namespace {

constexpr Qt::KeyboardModifiers selectionKeys =
    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

// An offline device does not count, whatever state its record still holds.
bool failingOnline(const Miner &miner)
{
    const auto state = miner.minerStatus();
    return !miner.flags.isOffline() &&
           (state == MinerStateEnum::failure || state == MinerStateEnum::restarting);
}

} // namespace

MinerController::MinerController(std::shared_ptr<Miner> miner, MinerListController *list,
                                 std::function<void()> onSelectionChanged)
    : DeviceRow(std::move(miner)), _list(list), _onSelectionChanged(std::move(onSelectionChanged))
{ }

MinerController::~MinerController()
{
    _updatedSubscription.cancel();
}

MinerListController *MinerController::list() const
{
    return _list;
}

void MinerController::connectNotify(const QMetaMethod &signal)
{
    // Qt calls this for each signal connected; only the first `changed` listener starts the
    // subscription.
    if (signal == QMetaMethod::fromSignal(&AppChangeNotifier::changed) && !isDisposed() &&
        !_updatedSubscription.active())
        subscribe();
}

void MinerController::disconnectNotify(const QMetaMethod &signal)
{
    Q_UNUSED(signal);
    // Qt calls this with its connection lock held, which asking who else listens would take
    // again: the row looks on the next turn. Not by an event posted to the row: a view lets go
    // of hundreds of rows a frame, and deleting a row with an event of its own still queued
    // searches the whole queue for it.
    runOnNextTurn([row = QPointer<MinerController>(this)] {
        // The row may be gone by then, or have a new listener, in which case the subscription
        // stays.
        if (row)
            row->followUpdatesIfNeeded();
    });
}

void MinerController::followUpdatesIfNeeded()
{
    const bool needed =
        !isDisposed() && isSignalConnected(QMetaMethod::fromSignal(&AppChangeNotifier::changed));
    if (needed == _updatedSubscription.active())
        return;
    if (needed)
        subscribe();
    else
        _updatedSubscription.cancel();
}

void MinerController::subscribe()
{
    // A first listener gets the current time at once; only later updates are news.
    const auto listening = std::make_shared<bool>(false);
    // The callback outlives this call, hence the shared flag. It is false while listen() runs, so
    // a value delivered inside that call is skipped.
    _updatedSubscription = model()->lastUpdate().stream().listen([this, listening](const QDateTime &) {
        if (*listening)
            notifyListeners();
    });
    *listening = true;
}

void MinerController::follow(std::shared_ptr<Miner> miner)
{
    if (isDisposed() || miner == model())
        return;
    // Read before cancelling, which would make it false. The old record's stream is dropped before
    // the new model is set, and only a row that was listening subscribes again.
    const bool following = _updatedSubscription.active();
    _updatedSubscription.cancel();
    updateModel(std::move(miner));
    if (following)
        subscribe();
}

void MinerController::setHovered(bool hovered)
{
    // Listeners are not notified; the colour getters read the flag when next called.
    _hovered = hovered;
}

bool MinerController::selected() const
{
    return _list && _list->isSelected(model()->ip());
}

void MinerController::setSelected(bool selected, Qt::KeyboardModifiers modifiers)
{
    if (_isCloningSource || isDisposed() || !_list)
        return;
    // Shift extends the selection only when selecting; deselecting with Shift touches this row
    // alone. The callback and the listeners run after the list has been told.
    if (selected && modifiers.testFlag(Qt::ShiftModifier))
        _list->selectRangeTo(model()->ip());
    _list->markSelected(model(), selected);
    if (_onSelectionChanged)
        _onSelectionChanged();
    notifyListeners();
}

void MinerController::handleMinerClick(Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & selectionKeys)) {
        // The selection takes a shared reference, so the row lives on while it is the selected
        // device. The row must therefore be owned by a shared_ptr.
        RigdeckApp::selectedDevice().add(shared_from_this());
        if (_list)
            _list->environment().openDevicePanel();
        return;
    }
    setSelected(!selected(), modifiers);
}

void MinerController::openMinerDashboard(Qt::KeyboardModifiers modifiers)
{
    // Alt sorts by model instead of opening the page: unsorted or descending becomes ascending,
    // ascending becomes descending.
    if (modifiers.testFlag(Qt::AltModifier)) {
        if (!_list)
            return;
        auto &modifiersController = _list->modifiersController();
        const auto *current = modifiersController.modifiers().ordering().find(MinerFieldEnum::model);
        modifiersController.addSorting(MinerFieldEnum::model,
                                       current && *current == OrderingDirectionEnum::asc
                                           ? OrderingDirectionEnum::desc
                                           : OrderingDirectionEnum::asc);
        return;
    }
    const Miner &miner = *model();
    const QUrl url = minerDashboardUrl(miner);
    // Affects only the log text; the URL itself is not logged.
    const bool withToken = url.hasQuery();
    LoggingService::logger(LoggerNamesEnum::ui)
        .t(withToken ? QStringLiteral("Opening device dashboard with session token")
                     : QStringLiteral("Opening device dashboard"),
           {.ip = miner.ip()});
    if (_list)
        _list->environment().openUrl(url);
}

void MinerController::removeFromList()
{
    if (_list && _list->hasMinersService())
        _list->minersService().removeMiner(model());
}

void MinerController::setCloningSourceState(bool isSource)
{
    if (isDisposed())
        return;
    _isCloningSource = isSource;
    // The row is deselected both on becoming the source and on ceasing to be it. The list is told
    // directly, as setSelected() ignores a source row.
    if (_list)
        _list->markSelected(model(), false);
    notifyListeners();
}

QColor MinerController::getBorderColor(const UiTheme &theme) const
{
    const UiColorScheme &scheme = theme.colorScheme();
    const bool isHovered = hovered();
    // Failure wins over the clone source, and that over selection. Hover only picks the shade, and
    // leaves the source's unchanged.
    if (failingOnline(*model()))
        return isHovered ? scheme.error().tint50 : scheme.error().tint30;
    if (_isCloningSource)
        return scheme.accent().tint70;
    if (selected())
        return isHovered ? scheme.accent().tint70 : scheme.accent().tint50;
    return isHovered ? scheme.lines().line2 : scheme.lines().line1;
}

QColor MinerController::getBackgroundColor(const UiTheme &theme) const
{
    const UiColorScheme &scheme = theme.colorScheme();
    // Selection comes first here, unlike in the border: a selected failing row has the accent
    // background inside an error border.
    if (selected())
        return scheme.accent().tint04;
    if (model()->flags.isOffline())
        return scheme.bg().overlayColor();
    if (failingOnline(*model()))
        return scheme.error().tint04;
    return scheme.bg().color();
}

QColor MinerController::getPrimaryTextColor(const UiTheme &theme) const
{
    return theme.colorScheme().text().regular();
}

QColor MinerController::getSecondaryTextColor(const UiTheme &theme) const
{
    return theme.colorScheme().text().secondary();
}

void MinerController::dispose()
{
    _updatedSubscription.cancel();
    AppController<std::shared_ptr<Miner>>::dispose();
    // A device that left the list is no longer shown in the side drawer. Last: the selection
    // may hold the last reference to this row.
    if (RigdeckApp::selectedDevice().value().get() == this)
        RigdeckApp::selectedDevice().add(nullptr);
}

QString MinerController::toString() const
{
    return QStringLiteral("MinerController<%1:%2>")
        .arg(QLatin1String(enumName(model()->type())), model()->ip().toString());
}

QUrl minerDashboardUrl(const Miner &miner)
{
    // Needs a record with its apiSession set, as it is dereferenced here.
    return deviceFamily(miner.type()).webPage(miner, *miner.apiSession);
}
