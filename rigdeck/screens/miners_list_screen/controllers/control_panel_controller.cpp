/*
 * Keeps the panel in step with the list's selection and passes the search text from its input to
 * the list. State changes go through updateStateIfRequired, which drops equal states, while the
 * tab travels in a stream of its own. The list's change signal drives listChanged; the other
 * changes come from direct calls and the input's callbacks.
 */
#include "screens/miners_list_screen/controllers/control_panel_controller.h"

#include "screens/common/controllers/modifiers_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include <QWidget> // the input headers need it

#include "ui_components/input/ui_input_controller.h"

#include <algorithm>

ControlPanelController::ControlPanelController(MinerListController &list)
    : AppController<ControlPanelState>(ControlPanelState{}), _list(list)
{
    const auto &search = list.modifiersController().modifiers().search();
    _searchInput = new UiInputController({.onFocusLost = [this] { _list.focusNode().requestFocus(); },
                                          .onSubmitted = [this](const QString &) { this->search(); },
                                          .text = search.value_or(QString())},
                                         this);
    connect(&list, &AppChangeNotifier::changed, this, &ControlPanelController::listChanged);
}

ControlPanelController::~ControlPanelController()
{
    _tabIndex.close();
}

void ControlPanelController::listChanged()
{
    // Selected rows that the filter hides do not count.
    const auto &visible = _list.filteredOrdered();
    ControlPanelState state = model();
    state.isGroupOperationsAvailable =
        std::any_of(visible.begin(), visible.end(),
                    [this](const auto &record) { return _list.isSelected(record->ip()); });
    // Only the selection flag can differ from the model here, so true means that it flipped.
    // Selecting a second row keeps it true and leaves the tab alone.
    if (updateStateIfRequired(state))
        _tabIndex.add(state.isGroupOperationsAvailable ? actionsTab : viewTab);
}

bool ControlPanelController::updateStateIfRequired(ControlPanelState state)
{
    // After disposal no state is published, and the false result keeps listChanged off the tab
    // stream.
    if (state == model() || isDisposed())
        return false;
    updateModel(state);
    return true;
}

void ControlPanelController::openSearch(bool requestFocus)
{
    ControlPanelState state = model();
    state.isSearchOpened = true;
    updateStateIfRequired(state);
    if (requestFocus)
        _searchInput->focusNode()->requestFocus();
    if (_tabIndex.value() != viewTab)
        _tabIndex.add(viewTab);
}

void ControlPanelController::closeSearch()
{
    // Empties the input without calling search(), which is what hands the text to the list.
    _searchInput->controller()->setText(QString());
    _list.focusNode().requestFocus();
    ControlPanelState state = model();
    state.isSearchOpened = false;
    updateStateIfRequired(state);
}

void ControlPanelController::search()
{
    _list.modifiersController().changeListModifiers({.search = _searchInput->text()});
    _list.focusNode().requestFocus();
}

void ControlPanelController::showViewControls()
{
    _tabIndex.add(viewTab);
}

void ControlPanelController::showActionControls()
{
    _tabIndex.add(actionsTab);
}

void ControlPanelController::dispose()
{
    // The list's signal is cut first, so that a later change cannot reach the closed tab stream.
    disconnect(&_list, nullptr, this, nullptr);
    _tabIndex.close();
    AppController<ControlPanelState>::dispose();
}
