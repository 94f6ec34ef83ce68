/*
 * Keeps selection and counts consistent through a tree of settings. A selection goes down by
 * recursion in `setSelected`; a change in a child comes back up through its `changed` signal to
 * `subControllerChanged`, which recomputes the parent's count and state. Trees are built from the
 * leaves up, because the constructor filters and counts finished children.
 */
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_settings_item_controller.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/miners_list_screen/controllers/cloning_controller/settings_controller_export_helper.h"

#include <algorithm>

CloningSettingsItemController::CloningSettingsItemController(QStringList paths, QString title,
                                                             Options options)
    : AppController<std::optional<bool>>(options.isSelected), _paths(std::move(paths)),
      _title(std::move(title)), _titleParam(std::move(options.titleParam)), _value(std::move(options.value)),
      _unitsKey(std::move(options.unitsKey)), _isArray(options.isArray)
{
    // Taken before the filter below: a section whose children are all dropped is no leaf and
    // counts 0 of 0. Having neither value nor children, it is then dropped by its own parent in
    // turn.
    const bool isLeaf = options.subControllers.empty();
    for (auto &child : options.subControllers) {
        if (!child->value() && child->subControllers().empty())
            continue;
        connect(child.get(), &AppChangeNotifier::changed, this,
                &CloningSettingsItemController::subControllerChanged);
        _selectedCount += child->selectedCount();
        _total += child->total();
        _subControllers.push_back(std::move(child));
    }
    if (isLeaf) {
        // The node's own state is taken from the options as given and not derived from the
        // children, so the caller must pass one that fits them. A mixed state counts as 0 here.
        _selectedCount = options.isSelected == true ? 1 : 0;
        _total = 1;
    }
}

int CloningSettingsItemController::setSelected(bool selected)
{
    int count = selected ? 1 : 0;
    if (!_subControllers.empty()) {
        count = 0;
        for (const auto &child : _subControllers)
            count += child->setSelected(selected);
    }
    // Children that change their model call `subControllerChanged` on this node during the loop,
    // when only some are switched. Setting count and state after the loop leaves the final values.
    _selectedCount = count;
    updateModel(selected);
    return count;
}

void CloningSettingsItemController::subControllerChanged()
{
    _selectedCount = 0;
    for (const auto &child : _subControllers)
        _selectedCount += child->selectedCount();
    // There is a first child, since only kept children are connected to this slot. With child
    // states true, true and false the node becomes mixed; children that are all mixed make it
    // mixed too.
    const std::optional<bool> first = _subControllers.front()->state();
    const bool same = std::all_of(_subControllers.begin(), _subControllers.end(),
                                  [&](const auto &child) { return child->state() == first; });
    updateModel(same ? first : std::nullopt);
}

CloningSettingsItem CloningSettingsItemController::clone() const
{
    std::vector<CloningSettingsItem> children;
    for (const auto &child : _subControllers)
        children.push_back(child->clone());
    // The constructor connects the copied children to the copy and counts them again, so edits to
    // the copy do not reach the original tree. The state is passed along because a section may be
    // mixed.
    return std::make_shared<CloningSettingsItemController>(_paths, _title,
                                                           Options{.titleParam = _titleParam,
                                                                   .value = _value,
                                                                   .unitsKey = _unitsKey,
                                                                   .subControllers = std::move(children),
                                                                   .isSelected = state(),
                                                                   .isArray = _isArray});
}

QString CloningSettingsItemController::getFieldValue(const std::optional<QString> &text,
                                                     const std::optional<QString> &unitsKey)
{
    const QString shown = text.value_or(QStringLiteral("--"));
    if (!unitsKey)
        return i18n::trArgs(QStringLiteral("clone_settings.values.clear"), {shown});
    return i18n::trArgs(QStringLiteral("clone_settings.values.with_units"), {shown, i18n::tr(*unitsKey)});
}

Json CloningSettingsItemController::toSettings(const Json &document) const
{
    return SettingsControllerExportHelper::getSelectedSettings(*this, document);
}

void CloningSettingsItemController::dispose()
{
    // Children are shared pointers and can outlive this node's disposal in other hands; their
    // later changes must not reach it.
    for (const auto &child : _subControllers)
        disconnect(child.get(), nullptr, this, nullptr);
    AppController<std::optional<bool>>::dispose();
}
