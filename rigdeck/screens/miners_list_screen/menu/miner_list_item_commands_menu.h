#pragma once

#include "app_dto/task/task_type_enum.h"
#include "popover_button.h"
#include "screens/miners_list_screen/menu/item_commands_menu_model.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "util/streams/stream_subject.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

class AppPageSwitcher;
class MinerController;

// The commands menu of one device row, in two levels: what the device offers (see
// item_commands_menu), and the tasks of a category. A picked type goes to the row's callback
// and the popover closes; the locate switch runs its task on the device at once, outside the
// queue, and the popover stays. The supported tasks are read once, when the menu opens.
class MinerListItemCommandsMenu : public UiDefaultMenuWrapper {
    Q_OBJECT

public:
    MinerListItemCommandsMenu(std::shared_ptr<MinerController> row,
                              std::function<void(TaskTypeEnum)> onTaskSelected,
                              const PopoverMenuContentBuilderParams &params, UiThemePtr theme);
    ~MinerListItemCommandsMenu() override;

    const StreamSubject<std::optional<TaskCategoryEnum>> &selectedCategorySubject() const
    {
        return _selectedCategory;
    }
    void selectCategory(std::optional<TaskCategoryEnum> category) { _selectedCategory.add(category); }

private:
    MinerListItemCommandsMenu(std::shared_ptr<MinerController> row,
                              std::function<void(TaskTypeEnum)> onTaskSelected,
                              const PopoverMenuContentBuilderParams &params, UiThemePtr theme,
                              AppPageSwitcher *pages);

    QWidget *page(const std::vector<CommandsMenuEntry> &entries);
    QWidget *entry(const CommandsMenuEntry &entry);
    QWidget *findMinerEntry();
    void showLevel(std::optional<TaskCategoryEnum> category);
    void selectTask(TaskTypeEnum type);

    std::shared_ptr<MinerController> _row;
    std::function<void(TaskTypeEnum)> _onTaskSelected;
    std::function<void()> _close;
    UiThemePtr _theme;
    AppPageSwitcher *_pages;
    GroupedTaskTypes _grouped;
    QWidget *_categories = nullptr;
    std::map<TaskCategoryEnum, QWidget *> _tasks;
    StreamSubject<std::optional<TaskCategoryEnum>> _selectedCategory{std::nullopt};
    Subscription _levelSubscription;
};

namespace miner_list_item_commands_menu {

QWidget *build(const std::shared_ptr<MinerController> &row, std::function<void(TaskTypeEnum)> onTaskSelected,
               const PopoverMenuContentBuilderParams &params, UiThemePtr theme);

} // namespace miner_list_item_commands_menu
