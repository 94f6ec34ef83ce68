#pragma once

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/app_controller.h"
#include "models/tasks/base/miners_task.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "ui_components/input/ui_input_controller.h"

#include <QCoro/QCoroTask>
#include <QWidget> // the search text's focus node points at a widget
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class NetworkGroupController;

// The model of the commands palette for the devices chosen when it opened: the catalogue of
// bulk tasks by category (operations, firmware, powerActions, security: the order of their
// first members) and the part of it that the search text keeps. A category whose name holds
// the text stays whole; otherwise only its members whose action holds it stay, and a category
// left with none goes. The text is compared without case and untrimmed. Main thread only.
//
// It also builds the task of a member over a set of devices, for the palette and the rows'
// menus alike.
class MinerCommandsDialogController : public AppChangeNotifier {
    Q_OBJECT

public:
    using Commands = std::vector<std::pair<TaskCategoryEnum, std::vector<TaskTypeEnum>>>;

    explicit MinerCommandsDialogController(MinersTask::Miners miners, QObject *parent = nullptr);

    const MinersTask::Miners &miners() const { return _miners; }
    UiInputController &filterController() const { return *_filter; }
    const Commands &allCommands() const { return _allCommands; }
    const Commands &visibleCommands() const { return _visibleCommands; }
    // The command that Enter picks: the first one shown after each change of the search, then
    // where the arrow keys move it; never the locate row, which acts through its buttons. None
    // while the search shows no command.
    std::optional<TaskTypeEnum> highlighted() const { return _highlighted; }
    // Moves the highlight `step` commands down the shown ones (up when negative), stopping at
    // the first and the last.
    void moveHighlight(int step);

    // The chosen devices whose locate light is not in the state `on`.
    MinersTask::Miners findMinerTargets(bool on) const;

    // The task of `type` over the devices: built at once, or by the type's dialog of `dialogs`
    // (none when it was cancelled; the unlock dialog has queued its task already). Throws
    // AppException for the types that are not asked for through a task dialog.
    static QCoro::Task<CreatedTask> createTask(MinersListDialogs &dialogs, QWidget *context,
                                               std::shared_ptr<NetworkGroupController> group,
                                               MinersTask::Miners miners, TaskTypeEnum type);

private:
    void filterListener();
    // The shown commands that Enter can pick, in their order.
    std::vector<TaskTypeEnum> pickable() const;

    MinersTask::Miners _miners;
    UiInputController *_filter;
    Commands _allCommands;
    Commands _visibleCommands;
    std::optional<TaskTypeEnum> _highlighted;
};
