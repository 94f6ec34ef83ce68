#pragma once

#include "popover_button.h"
#include "screens/common/controllers/settings_logs_controller.h"
#include "screens/common/settings/settings_column.h"

#include <functional>

// The levels from all to off, each by its translated name; a choice goes to `onSelected`.
QWidget *showLogLevelMenu(std::function<void(LogLevel)> onSelected,
                          const PopoverMenuContentBuilderParams &params);

// The logs tab: the folder of the session logs (also a drop zone for a folder or a file in
// it), the file and memory levels, the memory limit, and the saving of this session's or the
// previous session's log as a diagnostic report.
class SettingsLogsView : public SettingsColumn {
    Q_OBJECT

public:
    explicit SettingsLogsView(SettingsLogsController &controller, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;

private:
    SettingsLogsController &_controller;
    Subscription _directory;
};
