/*
 * Builds the popover menu of one device row and acts on what is picked in it. The constructor
 * groups the device's supported tasks by category, builds the categories page and listens to the
 * selected-category subject. From then on selectCategory() only puts a value into that subject,
 * and showLevel() answers by switching pages. The pages are columns of widgets that entry() makes
 * from the model's lines. A picked task leaves through the row's callback and closes the popover,
 * while the locate switch starts a coroutine of its own and leaves the menu open.
 */
#include "screens/miners_list_screen/menu/miner_list_item_commands_menu.h"

#include "app_extensions/value_texts.h"
#include "app_infrastructure/keyboard_modifiers.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/timer_service/timer_service.h"
#include "exceptions/app_exception.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "popover_menu.h"
#include "repository/device_families.h"
#include "screens/common/app_icons.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/app_commands_dialog.h"
#include "screens/common/widgets/app_page_switcher.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/logging_service/logging_service.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/switcher/ui_switcher.h"
#include "ui_components/text/ui_text.h"

#include <QVBoxLayout>

namespace {

using Kind = CommandsMenuEntry::Kind;

// The standard tint yields an empty optional, which entry() hands to the row in place of a colour.
// The switch has no default, so a compiler that checks enum switches can point out a tint added
// later.
std::optional<QColor> colorOf(CommandsMenuTint tint, const UiTheme &theme)
{
    const auto &scheme = theme.colorScheme();
    switch (tint) {
    case CommandsMenuTint::accent:
        return scheme.accent().main;
    case CommandsMenuTint::success:
        return scheme.success().main;
    case CommandsMenuTint::warning:
        return scheme.warning().main;
    case CommandsMenuTint::danger:
        return scheme.danger().main;
    case CommandsMenuTint::standard:
        break;
    }
    return std::nullopt;
}

// A category without a case of its own, including one added later, gets the operations icon.
// Security borrows the icon of the change-password task.
UiIconGlyph categoryIcon(TaskCategoryEnum category)
{
    switch (category) {
    case TaskCategoryEnum::firmware:
        return MinersListIcons::firmware;
    case TaskCategoryEnum::security:
        return task_type::icon(TaskTypeEnum::changePassword);
    default:
        return AppIcons::operations;
    }
}

// Runs the locate command on the one device, outside the task queue; the record shows the
// new state when the device has taken it.
QCoro::Task<void> switchLocateLight(std::shared_ptr<Miner> miner, bool on)
{
    // The task and the by-value miner both live in the coroutine frame, so they stay valid across
    // the await even if the menu is destroyed meanwhile.
    const auto task = std::make_shared<FindMinerTask>(on, MinersTask::Miners{miner});
    try {
        co_await miner->runMinerTask(*task, 0);
    } catch (...) {
        // The menu drops the returned coroutine, so an exception let through here would reach
        // nobody. It is logged with the device's address and goes no further.
        LoggingService::logger(LoggerNamesEnum::ui)
            .log(LogLevel::warning, task->title() + QStringLiteral(" failed"),
                 exceptionText(std::current_exception()), miner->ip());
    }
}

// "Updated … ago", written anew every second while it shows.
class LastUpdateLine : public QWidget {
public:
    // Writes the text once itself, so the line is filled even when there is no timer service. The
    // tick handler captures this and therefore has to be removed in the destructor.
    LastUpdateLine(std::shared_ptr<MinerController> row, const UiTheme &theme)
        : _row(std::move(row)), _text(new UiText)
    {
        _text->setObjectName(QStringLiteral("last-update"));
        _text->setColor(theme.colorScheme().text().secondary());
        _text->setStyleSelector([](const UiTextStyles &styles) { return styles.body().small; });
        auto *layout = new QVBoxLayout(this);
        const double u2 = theme.size().u2();
        layout->setContentsMargins(int(3 * u2), int(u2), int(3 * u2), int(u2));
        layout->addWidget(_text);
        refresh();
        if (TimerService *timer = TimerService::instance())
            _handler = timer->addHandler([this] { refresh(); }, 1);
    }
    ~LastUpdateLine() override
    {
        // The service may be gone by now, and _handler is empty if there was none at construction,
        // so both are tested. The interval has to be the 1 that was given to addHandler.
        if (TimerService *timer = TimerService::instance(); timer && _handler)
            timer->removeHandler(*_handler, 1);
    }

private:
    void refresh()
    {
        const QDateTime updated = _row->miner()->lastUpdate().value();
        // A device time ahead of this clock counts as no age: an update stamped 5 seconds in the
        // future gives -5000 ms, which becomes 0.
        const auto age =
            std::chrono::milliseconds(std::max<qint64>(0, updated.msecsTo(QDateTime::currentDateTimeUtc())));
        _text->setText(
            i18n::trArgs(QStringLiteral("miners_list.last_update"), {value_texts::toAgoShort(age)}));
    }

    std::shared_ptr<MinerController> _row;
    UiText *_text;
    std::optional<TimerService::Handle> _handler;
};

} // namespace

// Delegates so that the switcher exists before the base class is built: the base takes it as its
// content and _pages keeps the same pointer.
MinerListItemCommandsMenu::MinerListItemCommandsMenu(std::shared_ptr<MinerController> row,
                                                     std::function<void(TaskTypeEnum)> onTaskSelected,
                                                     const PopoverMenuContentBuilderParams &params,
                                                     UiThemePtr theme)
    : MinerListItemCommandsMenu(std::move(row), std::move(onTaskSelected), params, theme, new AppPageSwitcher)
{ }

// The row parameter has been moved from by the time the tasks are grouped, so that initialiser
// reads _row. This relies on _row being declared before _grouped.
MinerListItemCommandsMenu::MinerListItemCommandsMenu(std::shared_ptr<MinerController> row,
                                                     std::function<void(TaskTypeEnum)> onTaskSelected,
                                                     const PopoverMenuContentBuilderParams &params,
                                                     UiThemePtr theme, AppPageSwitcher *pages)
    : UiDefaultMenuWrapper(theme, pages), _row(std::move(row)), _onTaskSelected(std::move(onTaskSelected)),
      _close(params.close), _theme(std::move(theme)), _pages(pages),
      _grouped(item_commands_menu::groupSupportedTasks(_row->miner()->supportedTasks(),
                                                       deviceFamily(_row->miner()->type())))
{
    // Shift is read once, here. Pressing or releasing it while the menu is open changes nothing,
    // because this page is not rebuilt.
    _categories = page(item_commands_menu::categoriesLevel(
        *_row->miner(), _grouped, keyboard_modifiers::current().testFlag(Qt::ShiftModifier)));
    // Attached after the categories page is built, since showLevel() passes _categories to the
    // switcher for an empty selection.
    _levelSubscription =
        _selectedCategory.listen([this](std::optional<TaskCategoryEnum> category) { showLevel(category); });
}

MinerListItemCommandsMenu::~MinerListItemCommandsMenu()
{
    // The listener captures this, so it is cut off before the subject closes and the members go.
    _levelSubscription.cancel();
    _selectedCategory.close();
}

void MinerListItemCommandsMenu::showLevel(std::optional<TaskCategoryEnum> category)
{
    if (!category) {
        _pages->setPage(_categories);
        return;
    }
    // The reference points into the map: operator[] adds a null entry on the first visit and the
    // assignment below fills it. Opening a category, going back and opening it again shows the
    // same widget, with the lines it had when first built.
    QWidget *&tasks = _tasks[*category];
    if (!tasks) {
        const auto types = std::find_if(_grouped.begin(), _grouped.end(),
                                        [&](const auto &entry) { return entry.first == *category; });
        tasks = page(item_commands_menu::tasksLevel(
            *category, types == _grouped.end() ? std::vector<TaskTypeEnum>{} : types->second,
            *_row->miner()));
    }
    _pages->setPage(tasks);
}

QWidget *MinerListItemCommandsMenu::page(const std::vector<CommandsMenuEntry> &entries)
{
    // The layout is installed on the column, so adding an entry also makes the column its parent
    // and owner.
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const CommandsMenuEntry &line : entries)
        layout->addWidget(entry(line));
    return column;
}

// Makes the widget for one line. Back and category lines must have their category set and task
// lines their type, since these are dereferenced without a test.
QWidget *MinerListItemCommandsMenu::entry(const CommandsMenuEntry &line)
{
    const UiTheme &theme = *_theme;
    switch (line.kind) {
    case Kind::divider:
        return UiDivider::horizontal(theme.size().u2());
    case Kind::lastUpdate:
        return new LastUpdateLine(_row, theme);
    case Kind::findMiner:
        return findMinerEntry();
    case Kind::back:
        return new AppTitledBackMenuItem(task_category::tr(*line.category),
                                         [this] { selectCategory(std::nullopt); });
    case Kind::category: {
        auto *item = new UiMenuListItem(task_category::tr(*line.category));
        item->setObjectName(QStringLiteral("category-") + enumNameText(*line.category));
        item->setIcon(categoryIcon(*line.category));
        item->setTrailing(
            new UiIcon(MinersListIcons::separator, [](const UiSize &size) { return 4 * size.u2(); }));
        item->setOnTap([this, category = *line.category] { selectCategory(category); });
        PopoverMenu::markOpensPage(item);
        return item;
    }
    case Kind::removeFromList: {
        auto *item = new UiMenuListItem(
            i18n::tr(QStringLiteral("miners_list.dialogs.commands_dialog.remove_from_list")));
        item->setObjectName(QStringLiteral("remove-from-list"));
        item->setIcon(task_type::icon(TaskTypeEnum::removeFirmware));
        item->setColor(colorOf(line.tint, theme));
        // Captures the row and the close function by value and not this, so neither call reads a
        // member of the menu that close() may take away.
        item->setOnTap([row = _row, close = _close] {
            close();
            row->removeFromList();
        });
        return item;
    }
    case Kind::task:
        break;
    }
    // Only task lines get here; the other kinds have returned from the switch.
    const TaskTypeEnum type = *line.type;
    UiMenuListItem *item =
        AppCommandsDialog::commandRow(_theme, task_type::trAction(type), task_type::trActionDescription(type),
                                      task_type::icon(type), colorOf(line.tint, theme));
    item->setObjectName(QString::fromLatin1(task_type::name(type)));
    item->setOnTap([this, type] { selectTask(type); });
    return item;
}

// The locate entry: its switch shows the device's light and switches it at once; the label
// flips the switch.
QWidget *MinerListItemCommandsMenu::findMinerEntry()
{
    auto *item = new UiMenuListItem(task_type::trAction(TaskTypeEnum::findMiner));
    item->setObjectName(QString::fromLatin1(task_type::name(TaskTypeEnum::findMiner)));
    item->setIcon(task_type::icon(TaskTypeEnum::findMiner));
    // A device that has reported no locate state is shown as switched off.
    auto *toggle = new UiSwitcher(_row->miner()->findMiner.value_or(false));
    toggle->setObjectName(QStringLiteral("find-miner-switch"));
    item->setTrailing(toggle);
    // The closures hold the row weakly, so the menu's widgets do not prolong its life through
    // them. A row that is gone or disposed makes the switch do nothing.
    const std::weak_ptr<MinerController> weakRow = _row;
    const auto run = [weakRow](bool on) {
        if (const auto row = weakRow.lock(); row && !row->isDisposed())
            switchLocateLight(row->miner(), on);
    };
    connect(toggle, &UiSwitcher::changed, toggle, run);
    // With the switch off, a tap on the label computes on = true, moves the switch and starts the
    // command through the same closure the switch uses.
    item->setOnTap([toggle, run] {
        const bool on = !toggle->value();
        toggle->setValue(on);
        run(on);
    });
    // The device's own state once it has taken the change (or when something else changed it).
    connect(_row.get(), &AppChangeNotifier::changed, toggle, [toggle, weakRow] {
        // The toggle is the connection's context object, so Qt drops the connection when the
        // toggle is destroyed and the raw pointer is not used after that.
        if (const auto row = weakRow.lock())
            toggle->setValue(row->miner()->findMiner.value_or(false));
    });
    return item;
}

void MinerListItemCommandsMenu::selectTask(TaskTypeEnum type)
{
    // The callback may close the popover and take this menu with it.
    const auto onTaskSelected = _onTaskSelected;
    const auto close = _close;
    // The type is handed over before the popover closes. From here on only the local copies are
    // used, no member.
    onTaskSelected(type);
    close();
}

namespace miner_list_item_commands_menu {

// No parent is set on the new menu, so the caller has to take ownership of it.
QWidget *build(const std::shared_ptr<MinerController> &row, std::function<void(TaskTypeEnum)> onTaskSelected,
               const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    return new MinerListItemCommandsMenu(row, std::move(onTaskSelected), params, std::move(theme));
}

} // namespace miner_list_item_commands_menu
