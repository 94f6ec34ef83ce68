/*
 * Builds the body and the footer of a command palette. The constructors make the widgets and
 * texts; sizes and colours wait for themeChanged, which does nothing more than its base while
 * there is no theme. Keys for the filter input pass an event filter first, which turns the arrows
 * and Enter into the caller's callbacks and lets the others through. Both themeChanged methods
 * find parts by object name or layout index, so they must change together with the constructors.
 */
#include "screens/common/widgets/app_commands_dialog.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/widgets/app_hot_key.h"
#include "screens/common/widgets/app_input_area.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/value_group/ui_value_group.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Up, Down and Enter in the filter input, handed to the palette's keys; the input sees none of
// them, so the keyboard stays in it (the arrows neither move its cursor nor leave it).
class PaletteKeys : public QObject {
public:
    PaletteKeys(AppCommandsKeys keys, QObject *parent) : QObject(parent), _keys(std::move(keys)) { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Releases are looked at too, so that the input does not get the release of a key whose
        // press was taken.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool arrow = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!arrow && !enter)
            return false;
        if (event->type() == QEvent::KeyPress) {
            // A held arrow keeps stepping on auto-repeat, while a held Enter picks once. Either
            // callback may be empty; the key then does nothing.
            if (arrow && _keys.step)
                _keys.step(key->key() == Qt::Key_Down ? 1 : -1);
            else if (enter && !key->isAutoRepeat() && _keys.pick)
                _keys.pick();
        }
        // Taken even when no callback ran, so an arrow or Enter does not reach the input in any
        // case.
        return true;
    }

private:
    AppCommandsKeys _keys;
};

} // namespace

// The input row on the palette's input background.
class AppCommandsDialog::InputRow : public UiThemedWidget {
public:
    using UiThemedWidget::UiThemedWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme()->colorScheme().bg().overlayColor());
    }
};

AppCommandsDialog::AppCommandsDialog(UiInputController *filter, int itemCount, QWidget *commands,
                                     AppCommandsKeys keys, QWidget *parent)
    : UiThemedWidget(parent), _row(new InputRow)
{
    auto *search = new UiIcon(AppIcons::search, [](const UiSize &size) { return 4 * size.u2(); });
    // themeChanged looks the icon up by this name to colour it; the two strings must match.
    search->setObjectName(QStringLiteral("search"));
    _input = new UiInput(
        {.controller = filter,
         .placeholder = i18n::tr(QStringLiteral("miners_list.dialogs.commands_dialog.type_command")),
         .autofocus = true,
         .borderless = true});
    // The filter sits on the inner line edit, whose key events it has to see, and belongs to the
    // dialog, which deletes it.
    _input->lineEdit()->installEventFilter(new PaletteKeys(std::move(keys), this));
    _count = new UiTag(i18n::plural(QStringLiteral("miners_list.action_control.selected"), itemCount));
    _count->setType(TagTypeEnum::primary);
    _count->setSize(TagSizeEnum::small);
    auto *row = new QHBoxLayout(_row);
    row->addWidget(search, 0, Qt::AlignVCenter);
    row->addWidget(new AppInputArea(_input), 1);
    row->addWidget(_count, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_row);
    column->addWidget(UiDivider::horizontal(0));
    // The only stretch in the column: the list takes the height that the input row and the divider
    // leave.
    column->addWidget(commands, 1);
}

// Makes a menu item whose visible texts are a value group set as its child. `color` wins over
// `plainColor` for the name and is the only one that also goes to the item itself; with neither,
// no value colour is set.
UiMenuListItem *AppCommandsDialog::commandRow(const UiThemePtr &theme, const QString &name,
                                              const std::optional<QString> &description, UiIconGlyph icon,
                                              std::optional<QColor> color, std::optional<QColor> plainColor)
{
    auto *item = new UiMenuListItem(name);
    item->setIcon(icon);
    auto *texts = new UiValueGroup(theme, name, description);
    texts->setAttribute(Qt::WA_TransparentForMouseEvents); // the row takes the clicks
    texts->setValueColor(color ? color : plainColor);
    item->setChild(texts);
    if (color)
        item->setColor(color);
    return item;
}

void AppCommandsDialog::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const UiTheme &theme = *this->theme();
    // Rounded before it is multiplied: with u2 at 4.4 the right margin is 10 * 4 = 40, not 44.
    const int u2 = qRound(theme.size().u2());
    auto *row = static_cast<QHBoxLayout *>(_row->layout());
    // The dialog's close button stands at the row's end (2 u2 from the edge, 7 u2 wide): the
    // count keeps u2 away from it.
    row->setContentsMargins(2 * u2, 0, 10 * u2, 0);
    row->setSpacing(u2);
    static_cast<UiIcon *>(_row->findChild<UiIcon *>(QStringLiteral("search")))
        ->setColor(theme.colorScheme().text().secondary());
}

// The order of the row's items matters to themeChanged, which reaches the two gaps by index: hot
// key 0, gap 1, hot key 2, gap 3, hot key 4, then the stretch and the last hot key. An item put
// before either gap shifts these numbers.
AppCommandsDialogFooter::AppCommandsDialogFooter(QWidget *parent) : UiThemedWidget(parent)
{
    const auto tr = [](const char *key) { return i18n::tr(QString::fromLatin1(key)); };
    auto *row = new QHBoxLayout(this);
    row->addWidget(new AppHotKey({.icon = AppIcons::arrowUp}));
    row->addSpacing(0); // u2, set with the theme
    row->addWidget(new AppHotKey(
        {.icon = AppIcons::arrowDown, .description = tr("miners_list.dialogs.commands_dialog.navigate")}));
    row->addSpacing(0); // 3 u2
    row->addWidget(new AppHotKey(
        {.icon = AppIcons::enter, .description = tr("miners_list.dialogs.commands_dialog.select")}));
    // Pushes the cancel hint to the right end, away from the navigation hints.
    row->addStretch(1);
    row->addWidget(new AppHotKey(
        {.label = QStringLiteral("ESC"), .description = tr("miners_list.dialogs.commands_dialog.cancel")}));
}

QMarginsF AppCommandsDialogFooter::getPadding(const UiTheme &theme)
{
    const double u2 = theme.size().u2();
    return {4 * u2, 1.5 * u2, 4 * u2, 1.5 * u2};
}

void AppCommandsDialogFooter::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const UiTheme &theme = *this->theme();
    const QMarginsF padding = getPadding(theme);
    auto *row = static_cast<QHBoxLayout *>(layout());
    // The layout adds no spacing of its own, so the two spacers alone set the gaps.
    row->setSpacing(0);
    row->setContentsMargins(padding.toMargins());
    const int u2 = qRound(theme.size().u2());
    row->itemAt(1)->spacerItem()->changeSize(u2, 0);
    row->itemAt(3)->spacerItem()->changeSize(3 * u2, 0);
    // A spacer's changeSize does not tell the layout; without this the old gaps could stay until
    // something else lays the row out again.
    row->invalidate();
}
