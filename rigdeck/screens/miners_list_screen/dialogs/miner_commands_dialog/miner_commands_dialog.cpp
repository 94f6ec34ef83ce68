/*
 * Shows a searchable list of bulk commands and starts the one that was picked. show() creates the
 * palette model and the dialog around it, then waits for the close; the result is a command type,
 * or nothing when the dialog was dismissed or a locate button did its work. The search text and
 * the arrow keys change the model, whose changed signal makes the list show, hide and highlight
 * its rows. Clicking a row and picking the highlighted one end in the same close call, and task
 * creation begins after that.
 */
#include "screens/miners_list_screen/dialogs/miner_commands_dialog/miner_commands_dialog.h"

#include "app_infrastructure/localization/translator.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_commands_dialog.h"
#include "screens/miners_list_screen/dialogs/common/task_queue.h"
#include "screens/miners_list_screen/dialogs/miner_commands_dialog/miner_commands_dialog_controller.h"
#include "screens/miners_list_screen/widgets/miner_list_cell_host.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>
#include <map>

namespace {

using Close = UiDialogCloseOf<TaskTypeEnum>;

// The locate row: the action and two buttons that switch the light of the chosen devices off
// or on at once, each only where it is not in that state already, and close the palette.
QWidget *findMinerRow(MinerCommandsDialogController &palette, const UiThemePtr &theme, const Close &close)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new UiMenuListItem(task_type::trAction(TaskTypeEnum::findMiner));
    label->setIcon(task_type::icon(TaskTypeEnum::findMiner));
    layout->addWidget(label, 1);
    layout->addWidget(UiDivider::vertical(4 * theme->size().u2()));
    // The button callbacks hold the palette weakly: if it is gone when a press arrives, no task is
    // queued but the dialog still closes.
    const QPointer<MinerCommandsDialogController> owner(&palette);
    for (const bool on : {false, true}) {
        auto *button = appButton(
            {.label = i18n::tr(on ? QStringLiteral("common.enable") : QStringLiteral("common.disable")),
             .type = on ? ButtonTypeEnum::primary : ButtonTypeEnum::info,
             .mode = ButtonModeEnum::plain,
             .size = ButtonSizeEnum::small,
             .onPressed = [owner, on, close] {
                 if (owner) {
                     MinersTask::Miners targets = owner->findMinerTargets(on);
                     // With each chosen device in the wanted state already there is nothing to
                     // send, so no empty task enters the queue.
                     if (!targets.empty())
                         task_queue::add(std::make_shared<FindMinerTask>(on, std::move(targets)));
                 }
                 // Closing without a type keeps show() from creating a second task for the one
                 // queued here.
                 close(std::nullopt);
             }});
        button->setObjectName(on ? QStringLiteral("find-miner-enable")
                                 : QStringLiteral("find-miner-disable"));
        layout->addWidget(button);
    }
    return row;
}

// The list under the search box: every category and command is made once, and a change of the
// search text only shows and hides them.
class CommandsList : public QScrollArea {
public:
    CommandsList(MinerCommandsDialogController &palette, UiThemePtr theme, Close close) : _palette(palette)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        viewport()->setAutoFillBackground(false);
        // Themed from the start: the scroll area measures its content before it is shown.
        auto *content = new UiThemedWidget;
        content->setTheme(theme);
        auto *column = new QVBoxLayout(content);
        column->setSpacing(0);
        for (const auto &[category, types] : palette.allCommands()) {
            Block &block = _blocks[category];
            block.divider = UiDivider::horizontal(std::nullopt);
            column->addWidget(block.divider);
            auto *heading = new UiText(task_category::tr(category));
            heading->setStyleSelector([](const UiTextStyles &styles) { return styles.caption10(); });
            block.heading = heading;
            column->addWidget(heading);
            for (const TaskTypeEnum type : types) {
                QWidget *row = type == TaskTypeEnum::findMiner ? findMinerRow(palette, theme, close)
                                                               : commandRow(type, theme, close);
                _rows[type] = row;
                column->addWidget(row);
            }
        }
        // The stretch takes up the spare height, so the rows left by a narrow search stay together
        // at the top.
        column->addStretch(1);
        setWidget(content);
        // setWidget() turns the background fill of its widget on, so it has to be turned off after
        // that call, not before.
        content->setAutoFillBackground(false);
        connect(&palette, &AppChangeNotifier::changed, this, [this] { showVisible(); });
        // The model sends no signal for its initial state, so the first highlight and the hidden
        // first divider come from this direct call.
        showVisible();
    }

private:
    // The widgets that introduce one category. They are kept apart because the first category
    // shown has a heading but no divider.
    struct Block {
        QWidget *divider = nullptr;
        QWidget *heading = nullptr;
    };

    static QWidget *commandRow(TaskTypeEnum type, const UiThemePtr &theme, const Close &close)
    {
        UiMenuListItem *item = AppCommandsDialog::commandRow(
            theme, task_type::trAction(type), task_type::trActionDescription(type), task_type::icon(type));
        item->setObjectName(QString::fromLatin1(task_type::name(type)));
        item->setOnTap([close, type] { close(type); });
        return item;
    }

    void showVisible()
    {
        // The visible commands copied into a map for lookup by category. The loop below still
        // walks allCommands(), since hidden rows need an update as well.
        std::map<TaskCategoryEnum, std::vector<TaskTypeEnum>> visible(_palette.visibleCommands().begin(),
                                                                      _palette.visibleCommands().end());
        bool first = true;
        for (const auto &[category, types] : _palette.allCommands()) {
            const auto shown = visible.find(category);
            const bool any = shown != visible.end();
            // The divider separates a category from a shown one above it. If the first category is
            // hidden and the second and third are shown, `first` is still true at the second,
            // which gets no divider, and false at the third, which gets one.
            _blocks[category].divider->setVisible(any && !first);
            _blocks[category].heading->setVisible(any);
            for (const TaskTypeEnum type : types)
                _rows[type]->setVisible(any && std::find(shown->second.begin(), shown->second.end(), type) !=
                                                   shown->second.end());
            first = first && !any;
        }
        const std::optional<TaskTypeEnum> highlighted = _palette.highlighted();
        // The locate row is a plain QWidget holding a label and buttons, so the cast below would
        // be invalid for it. The other rows come from commandRow() and are menu items.
        for (const auto &[type, row] : _rows)
            if (type != TaskTypeEnum::findMiner)
                static_cast<UiMenuListItem *>(row)->setHighlighted(type == highlighted);
        if (highlighted) {
            widget()->layout()->activate(); // the rows just shown have their places
            ensureWidgetVisible(_rows[*highlighted], 0, 0);
        }
    }

    MinerCommandsDialogController &_palette;
    std::map<TaskCategoryEnum, Block> _blocks;
    std::map<TaskTypeEnum, QWidget *> _rows;
};

} // namespace

namespace miner_commands_dialog {

QCoro::Task<void> show(MinersListDialogs &dialogs, QWidget *context,
                       std::shared_ptr<NetworkGroupController> group, MinersTask::Miners miners)
{
    if (!context)
        context = app_dialog::defaultContext();
    auto *palette = new MinerCommandsDialogController(std::move(miners));
    // The palette has no parent, so this guard is what releases it, on whichever way the coroutine
    // ends. The list keeps a plain reference to it, which is why it must live until the dialog has
    // closed.
    const auto dispose = qScopeGuard([palette] { palette->deleteLater(); });
    const UiThemePtr theme = UiTheme::of(context);
    auto dialog = showAppDialog<TaskTypeEnum>(
        [palette, theme](const Close &close) {
            return new AppCommandsDialog(&palette->filterController(), int(palette->miners().size()),
                                         new CommandsList(*palette, theme, close),
                                         {.step = [palette](int step) { palette->moveHighlight(step); },
                                          .pick =
                                              [palette, close] {
                                                  // With no command shown there is no highlight, and
                                                  // the pick leaves the dialog open.
                                                  if (const auto type = palette->highlighted())
                                                      close(*type);
                                              }});
        },
        {.closeButtonOffset = AppCommandsDialog::getCloseButtonOffset(*theme),
         .contentPadding = QMarginsF(),
         .footerPadding = AppCommandsDialogFooter::getPadding(*theme),
         .height = AppCommandsDialog::getDialogHeight(*theme),
         .width = AppCommandsDialog::getDialogWidth(*theme)},
        [](const Close &) { return new AppCommandsDialogFooter; }, context);
    // The context widget may be destroyed while the dialog is open; the pointer then turns null
    // instead of dangling.
    const QPointer<QWidget> owner(context);
    const std::optional<TaskTypeEnum> type = co_await std::move(dialog);
    if (type)
        runViewTask("Task creation",
                    dialogs.createAndConfirmTask(owner, std::move(group), palette->miners(), *type));
}

} // namespace miner_commands_dialog
