/*
 * Builds a menu row from optional parts: leading widget, icon, text or child, and a trailing
 * element or current mark. Setters store their value, then rebuildElements() remakes the parts
 * that depend on hover, colour or theme, and contentItems() lists what is laid out. Hover comes
 * from the pointer or from setHighlighted(); hoverChanged() merges both into _hovered, which the
 * element builders receive.
 */
#include "ui_components/menu/ui_menu_list_item.h"

#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include "popover_menu.h"

#include <QEvent>
#include <algorithm>

namespace {

constexpr auto kStateAnimation = std::chrono::milliseconds(100);
constexpr UiIconGlyph kCurrentMark = lineIcon(0xE8D2);

} // namespace

UiMenuListItem::UiMenuListItem(const QString &text, QWidget *parent)
    : UiPressable(parent), _text(new UiText(text))
{
    _text->setStyleSelector([](const UiTextStyles &styles) { return styles.bold13(); });
    adoptContent(_text);
    setStateAnimationDuration(kStateAnimation);
}

void UiMenuListItem::setText(const QString &text)
{
    _text->setText(text);
    refresh();
}

QString UiMenuListItem::text() const
{
    return _text->text();
}

void UiMenuListItem::setCurrent(bool current)
{
    if (current == _current)
        return;
    _current = current;
    PopoverMenu::markCurrent(this, current);
    // The member is null before the old mark is destroyed, so nothing can reach it through
    // _currentMark meanwhile.
    delete std::exchange(_currentMark, nullptr);
    if (current) {
        _currentMark = new UiIcon(kCurrentMark, [](const UiSize &size) { return 4 * size.u2(); });
        adoptContent(_currentMark);
    }
    rebuildElements();
    refresh();
}

void UiMenuListItem::setChild(QWidget *child)
{
    replaceContent(_child, child);
}

void UiMenuListItem::setOnTap(std::function<void()> action)
{
    _onTap = std::move(action);
    // An action also affects colour: elementColor() uses the row's own colour only when there is
    // one.
    rebuildElements();
    refresh();
}

void UiMenuListItem::setHighlighted(bool highlighted)
{
    if (highlighted == _highlighted)
        return;
    _highlighted = highlighted;
    // Does nothing if the pointer is already over the row, since _hovered then stays true.
    hoverChanged();
    refresh();
}

void UiMenuListItem::setIcon(std::optional<UiIconGlyph> icon)
{
    _icon = icon;
    rebuildElements();
    refresh();
}

void UiMenuListItem::setIconBuilder(ElementBuilder builder)
{
    _iconBuilder = std::move(builder);
    rebuildElements();
    refresh();
}

void UiMenuListItem::setLeading(QWidget *leading)
{
    replaceContent(_leading, leading);
}

void UiMenuListItem::setTrailing(QWidget *trailing)
{
    // _trailingElement may be the very widget deleted next. Left as it is, replaceElement() would
    // find it different from the new _trailing and delete it a second time.
    if (_trailingElement == _trailing)
        _trailingElement = nullptr;
    delete _trailing;
    _trailing = trailing;
    if (trailing)
        adoptContent(trailing);
    rebuildElements();
    refresh();
}

void UiMenuListItem::setTrailingControl(QWidget *control)
{
    setTrailing(control);
    // Done after setTrailing(), so that the control receives the mouse itself whatever its
    // adoption set. The control must not be null here.
    control->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void UiMenuListItem::setTrailingBuilder(ElementBuilder builder)
{
    _trailingBuilder = std::move(builder);
    rebuildElements();
    refresh();
}

void UiMenuListItem::setColor(std::optional<QColor> color)
{
    _color = color;
    rebuildElements();
    refresh();
}

void UiMenuListItem::setPadding(std::optional<QMarginsF> padding)
{
    _padding = padding;
    refresh();
}

void UiMenuListItem::setGap(std::optional<double> gap)
{
    _gap = gap;
    refresh();
}

QColor UiMenuListItem::elementColor() const
{
    if (_color && _onTap)
        return *_color;
    return theme()->colorScheme().text().secondary();
}

// Fills a slot with a newly built widget, or with the fallback when there is no builder or it
// builds nothing. Builders run again at each rebuild and their previous widget is deleted, so they
// must return a new one each time.
void UiMenuListItem::replaceElement(QWidget *&slot, const ElementBuilder &builder, QWidget *fallback)
{
    // The default icon and the trailing widget outlive rebuilds; a slot only borrows them.
    if (slot != _defaultIcon && slot != _trailing)
        delete slot; // built for the previous state
    QWidget *built = builder ? builder(*theme(), _hovered, elementColor()) : nullptr;
    slot = built ? built : fallback;
    // The fallback was adopted when it was created or set.
    if (built)
        adoptContent(built);
}

void UiMenuListItem::rebuildElements()
{
    if (!hasTheme())
        return; // built when the row reaches a themed tree
    const UiThemePtr t = theme();
    // An icon builder takes precedence over a plain icon.
    if (_icon && !_iconBuilder) {
        if (!_defaultIcon) {
            _defaultIcon = new UiIcon(*_icon, [](const UiSize &size) { return 4 * size.u2(); });
            adoptContent(_defaultIcon);
        }
        _defaultIcon->setGlyph(*_icon);
        // Whatever the row's colour, the icon turns to the accent under the pointer.
        _defaultIcon->setColor(_hovered ? t->colorScheme().accent().main : elementColor());
    }
    QWidget *iconFallback = _iconBuilder ? nullptr : (_icon ? _defaultIcon : nullptr);
    replaceElement(_iconElement, _iconBuilder, iconFallback);
    replaceElement(_trailingElement, _trailingBuilder, _trailing);
    if (_currentMark)
        _currentMark->setColor(t->colorScheme().accent().main);
}

void UiMenuListItem::hoverChanged()
{
    const UiWidgetStates states = this->states();
    // A highlight counts as hover, but not on a disabled row.
    const bool hovered =
        (states & UiWidgetState::hovered) || (_highlighted && !(states & UiWidgetState::disabled));
    // Stops here when nothing changed, as a rebuild would destroy and remake the built elements.
    if (hovered == _hovered)
        return;
    _hovered = hovered;
    rebuildElements();
    refresh();
}

UiControlLook UiMenuListItem::lookFor(UiWidgetStates states) const
{
    const UiColorScheme &scheme = theme()->colorScheme();
    const UiColorSet &accent = scheme.accent();
    // The order matters: pressed beats hovered, which beats disabled. The row's own colour appears
    // only at rest, and there the current row's accent goes before it.
    if (states & UiWidgetState::pressed)
        return {accent.tint10, accent.pressed, std::nullopt};
    if ((states & UiWidgetState::hovered) || (_highlighted && !(states & UiWidgetState::disabled)))
        return {accent.tint04, accent.main, std::nullopt};
    if (states & UiWidgetState::disabled)
        return {Qt::transparent, scheme.text().secondary(), std::nullopt};
    return {Qt::transparent, _current ? accent.main : _color.value_or(scheme.text().regular()), std::nullopt};
}

UiBorderRadius UiMenuListItem::borderRadius() const
{
    return {};
}

QColor UiMenuListItem::outlineColor() const
{
    return theme()->colorScheme().accent().main;
}

UiFocusOutline::Shape UiMenuListItem::focusOutline() const
{
    // Inside the row: rows sit edge to edge in their menu.
    const double u1 = theme()->size().u1();
    return {UiBorderRadius::circular(u1), 0, -1, u1, outlineColor()};
}

bool UiMenuListItem::hasAction() const
{
    return bool(_onTap);
}

void UiMenuListItem::activate()
{
    // Called without a check, so it relies on hasAction() having been true.
    _onTap();
}

double UiMenuListItem::controlHeight() const
{
    const QMarginsF padding = contentPadding();
    double content = 0;
    for (const UiContentItem &item : contentItems())
        content = std::max(content, double(uiItemSize(item.widget).height()));
    // With u1 = 2 and u2 = 4 the default padding is 6 above and below: content of 18 gives 30,
    // while content of 6 gives 18 and is raised to the minimum of 20.
    return std::max(5 * theme()->size().u2().value, padding.top() + content + padding.bottom());
}

QMarginsF UiMenuListItem::contentPadding() const
{
    if (_padding)
        return *_padding;
    const UiSize &size = theme()->size();
    return QMarginsF(4 * size.u2(), size.u1() + size.u2(), 4 * size.u2(), size.u1() + size.u2());
}

double UiMenuListItem::minimumControlWidth() const
{
    return 5 * theme()->size().u2();
}

std::vector<UiContentItem> UiMenuListItem::contentItems() const
{
    const double gap = _gap.value_or(2 * theme()->size().u2());
    std::vector<UiContentItem> items;
    // The space owed before the next item. With a gap of 8, a leading widget and an icon, the icon
    // gets 8 and the text 8; if the icon builder builds nothing, the text gets 16.
    double pending = 0;
    if (_leading) {
        items.push_back({_leading});
        pending = gap;
    }
    if (_icon || _iconBuilder) {
        // An icon builder that builds nothing leaves its gap, as an empty element would.
        if (_iconElement) {
            items.push_back({_iconElement, pending});
            pending = 0;
        }
        pending += gap;
    }
    // The text fills the row, which puts the trailing element at the far end.
    items.push_back({_child ? _child : _text, pending, true});
    // A trailing element takes the place of the current mark; the two are not listed together.
    if (QWidget *trailing = _trailingElement ? _trailingElement : _currentMark)
        items.push_back({trailing, gap}); // never touching the text in a narrow menu
    return items;
}

void UiMenuListItem::themeChanged()
{
    rebuildElements();
    UiPressable::themeChanged();
}

void UiMenuListItem::enterEvent(QEnterEvent *event)
{
    // The base class goes first, because hoverChanged() reads states(), which has to include this
    // event.
    UiPressable::enterEvent(event);
    hoverChanged();
}

void UiMenuListItem::leaveEvent(QEvent *event)
{
    UiPressable::leaveEvent(event);
    hoverChanged();
}

void UiMenuListItem::changeEvent(QEvent *event)
{
    UiPressable::changeEvent(event);
    // Enabling or disabling the row changes whether its highlight counts as hover.
    if (event->type() == QEvent::EnabledChange)
        hoverChanged();
}
