/*
 * Builds a menu row whose text swaps between its title and the translated "back" label. Mouse
 * moves and leaving the row both end in showHovered, which sets the flag, the text and the colour
 * together. A theme change replays the current state through the same method, so the text is
 * recoloured without changing what it says.
 */
#include "screens/common/widgets/app_titled_back_menu_item.h"

#include "app_infrastructure/localization/translator.h"
#include "popover_menu.h"
#include "screens/common/app_icons.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

AppTitledBackMenuItem::AppTitledBackMenuItem(QString title, std::function<void()> onTap, QWidget *parent)
    : UiMenuListItem(QString(), parent), _title(std::move(title)), _text(new UiText(_title))
{
    _text->setMaxLines(1);
    _text->setOverflow(UiTextOverflow::ellipsis);
    setChild(_text);
    setIconBuilder([](const UiTheme &theme, bool, const QColor &) -> QWidget * {
        auto *icon = new UiIcon(AppIcons::back, [](const UiSize &size) { return 4 * size.u2(); });
        icon->setColor(theme.colorScheme().text().secondary());
        return icon;
    });
    setOnTap(std::move(onTap));
    // Without tracking, Qt sends move events only while a button is held, and plain hovering would
    // leave the title in place.
    setMouseTracking(true);
    PopoverMenu::markBack(this);
}

QString AppTitledBackMenuItem::shownText() const
{
    return _text->text();
}

void AppTitledBackMenuItem::mouseMoveEvent(QMouseEvent *event)
{
    UiMenuListItem::mouseMoveEvent(event);
    // Further moves over the row would set the same text and colour again.
    if (!_showsBack)
        showHovered(true);
}

void AppTitledBackMenuItem::leaveEvent(QEvent *event)
{
    UiMenuListItem::leaveEvent(event);
    showHovered(false);
}

void AppTitledBackMenuItem::themeChanged()
{
    UiMenuListItem::themeChanged();
    showHovered(_showsBack);
}

void AppTitledBackMenuItem::showHovered(bool hovered)
{
    _showsBack = hovered;
    _text->setText(hovered ? i18n::tr(QStringLiteral("common.back")) : _title);
    // Without a theme just the text changes; themeChanged comes back here and sets the colour.
    if (hasTheme()) {
        const auto text = theme()->colorScheme().text();
        _text->setColor(hovered ? text.secondary() : text.primary());
    }
}
