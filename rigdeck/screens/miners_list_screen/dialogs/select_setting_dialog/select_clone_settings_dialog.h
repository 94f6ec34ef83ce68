#pragma once

#include "screens/miners_list_screen/controllers/cloning_controller/cloning_settings_item_controller.h"

#include <QCoro/QCoroTask>

class MinerListController;
class QWidget;

// The model of the choice of settings to clone: a copy of the clone source's tree, whose every
// change it passes on.
class SelectCloneSettingsDialogController : public AppChangeNotifier {
    Q_OBJECT

public:
    explicit SelectCloneSettingsDialogController(CloningSettingsItem root, QObject *parent = nullptr);

    const CloningSettingsItem &root() const { return _root; }
    // Whether a setting is chosen: only then may the choice be kept.
    bool canSave() const { return _root->selectedCount() > 0; }

private:
    CloningSettingsItem _root;
};

// Which settings of the list's clone source are cloned, chosen on a copy of its tree: keeping
// the choice puts the copy in the tree's place, cancelling drops the copy; exactly one of the two
// trees is disposed. Nothing opens without a clone source and its tree, and a choice made after
// the list went, or its source changed, is dropped.
namespace select_clone_settings_dialog {

QCoro::Task<void> show(QWidget *context, MinerListController &list);

} // namespace select_clone_settings_dialog
