/*
 * Keeps a button's choices in fields and derives its look, metrics and content from them on
 * request. Most setters store a value and call refresh(), and the overrides compute their answers
 * from the current fields and theme. A press goes through activate(), which calls a plain action
 * directly or hands an asynchronous one to runAsync(). That sets the busy flag for the duration of
 * the action, and contentItems() then puts progress indicators in place of the prefix and suffix,
 * or of the label when there is neither.
 */
#include "ui_components/button/ui_button.h"

#include "ui_components/button/ui_button_progress_indicator.h"
#include "ui_components/text/ui_text.h"
#include "util/uncaught_error.h"

#include <QPointer>
#include <algorithm>

UiButton::UiButton(const QString &label, QWidget *parent) : UiPressable(parent), _label(new UiText(label))
{
    // The selector reads the button's fields and theme when it is called, so a later change of
    // size or label style needs no new selector. The styles passed in are ignored.
    _label->setStyleSelector(
        [this](const UiTextStyles &) { return _labelStyle.value_or(getLabelStyle(_size, *theme())); });
    _label->setMaxLines(1);
    adoptContent(_label);
}

UiButton *UiButton::icon(UiIconGlyph glyph, UiIconSize iconSize, QWidget *parent)
{
    auto *button = new UiButton(QString(), parent);
    button->_iconOnly = true;
    button->setPrefix(new UiIcon(glyph, std::move(iconSize)));
    return button;
}

void UiButton::setLabel(const QString &label)
{
    _label->setText(label);
    refresh();
}

// Plain and asynchronous actions exclude each other: setting one clears the other. An empty
// function therefore leaves the button with no action at all.
void UiButton::setOnPressed(std::function<void()> action)
{
    _action = std::move(action);
    _asyncAction = nullptr;
    refresh();
}

void UiButton::setOnPressedAsync(std::function<QCoro::Task<void>()> action)
{
    _asyncAction = std::move(action);
    _action = nullptr;
    refresh();
}

void UiButton::setType(ButtonTypeEnum type)
{
    _type = type;
    refresh();
}

void UiButton::setSize(ButtonSizeEnum size)
{
    _size = size;
    refresh();
}

void UiButton::setMode(ButtonModeEnum mode)
{
    _mode = mode;
    refresh();
}

void UiButton::setPrefix(QWidget *prefix)
{
    replaceContent(_prefix, prefix);
}

void UiButton::setSuffix(QWidget *suffix)
{
    replaceContent(_suffix, suffix);
}

void UiButton::setButtonContentPadding(std::optional<QMarginsF> padding)
{
    _contentPadding = padding;
    refresh();
}

void UiButton::setGroupAlignment(std::optional<UiAlignment> alignment)
{
    _groupAlignment = alignment;
    refresh();
}

void UiButton::setForceBorderless(bool borderless)
{
    _forceBorderless = borderless;
    refresh();
}

void UiButton::setOverrideBackground(std::optional<QColor> color)
{
    _overrideBackground = color;
    refresh();
}

void UiButton::setOverrideForeground(std::optional<QColor> color)
{
    _overrideForeground = color;
    refresh();
}

void UiButton::setLabelStyle(std::optional<UiTextStyle> style)
{
    _labelStyle = std::move(style);
    refresh();
}

UiControlLook UiButton::lookFor(UiWidgetStates states) const
{
    const UiTheme &t = *theme();
    std::optional<UiBorderSide> border;
    if (!_forceBorderless)
        border = getBorderSideProperty(_type, t, _mode)(states);
    return UiControlLook{
        getBackgroundColorProperty(_type, t, _mode, _overrideBackground)(states),
        getTextColorProperty(_type, t, _mode, _overrideForeground)(states),
        border,
    };
}

UiBorderRadius UiButton::borderRadius() const
{
    const UiThemePtr t = theme();
    // Text mode has no radius of its own and gets u1 on all corners, whatever the group alignment.
    return getBorderRadius(_mode, *t, _groupAlignment).value_or(UiBorderRadius::circular(t->size().u1()));
}

QColor UiButton::outlineColor() const
{
    return getColorSet(_type, *theme()).main;
}

bool UiButton::hasAction() const
{
    return _action || _asyncAction;
}

void UiButton::activate()
{
    if (_asyncAction)
        runAsync();
    else if (_action)
        _action();
}

QCoro::Task<void> UiButton::runAsync()
{
    // The button may be gone when the action completes; only the guard is touched then.
    QPointer<UiButton> self(this);
    // A copy, kept in the coroutine's frame: the field may be replaced while the action is
    // suspended, and that would destroy a callable whose captures the action may still use.
    const auto action = _asyncAction;
    setBusy(true);
    try {
        co_await action();
    } catch (...) {
        // Caught here so that a failed action also reaches the code below and the button leaves
        // its busy state.
        reportUncaughtError("button action", std::current_exception());
    }
    if (self)
        self->setBusy(false);
}

void UiButton::setBusy(bool busy)
{
    _busy = busy;
    // The indicators must exist before refresh(), as contentItems() hands out their pointers.
    // Without a theme they cannot be sized or coloured yet; themeChanged() prepares them later.
    if (busy && hasTheme())
        prepareIndicators();
    refresh();
    emit loadingChanged(busy);
}

double UiButton::controlHeight() const
{
    return getHeight(_size, *theme());
}

QMarginsF UiButton::contentPadding() const
{
    if (_contentPadding)
        return *_contentPadding;
    const UiThemePtr t = theme();
    const double side = _iconOnly ? 3 * t->size().u1() : getPadding(_size, *t);
    return QMarginsF(side, 0, side, 0);
}

double UiButton::minimumControlWidth() const
{
    return 4 * theme()->size().u2();
}

double UiButton::progressIndicatorSide() const
{
    const UiThemePtr t = theme();
    // Explicit padding counts only if it has a vertical part; otherwise the size's own padding is
    // subtracted once. A standard button gives 8·u2 − 3·u2 = 5·u2, and with 1·u2 set above and
    // below 8·u2 − 2·u2 = 6·u2.
    const bool verticalPadding =
        _contentPadding && (_contentPadding->top() != 0 || _contentPadding->bottom() != 0);
    const double padding =
        verticalPadding ? _contentPadding->top() + _contentPadding->bottom() : getPadding(_size, *t);
    const double side = getHeight(_size, *t) - padding;
    // An icon alone gives its place to the indicator, which is no larger: the button keeps its
    // size and shows the whole indicator, as its narrow padding would cut a larger one.
    if (_iconOnly && _prefix)
        return std::min(side, double(_prefix->sizeHint().height()));
    return side;
}

void UiButton::prepareIndicators()
{
    // Takes the slot by reference to fill it on first need. Later calls reuse the widget and just
    // update its side and colour, so this may run as often as needed.
    auto prepare = [this](UiButtonProgressIndicator *&slot, bool needed) {
        if (!needed)
            return;
        if (!slot) {
            slot = new UiButtonProgressIndicator;
            adoptContent(slot);
        }
        slot->setSide(progressIndicatorSide());
        // The empty state set asks for the resting text colour.
        slot->setColor(getTextColorProperty(_type, *theme(), _mode, _overrideForeground)({}));
    };
    prepare(_prefixIndicator, _prefix);
    prepare(_suffixIndicator, _suffix);
    prepare(_labelIndicator, !_prefix && !_suffix);
}

std::vector<UiContentItem> UiButton::contentItems() const
{
    const bool hasLabel = !_label->text().isEmpty();
    QWidget *prefix = _prefix;
    QWidget *label = hasLabel ? _label : nullptr;
    QWidget *suffix = _suffix;
    // A label beside a prefix or suffix stays visible while busy; alone, it gives way to its
    // indicator, even when its text is empty.
    if (_busy) {
        if (prefix)
            prefix = _prefixIndicator;
        if (suffix)
            suffix = _suffixIndicator;
        if (!prefix && !suffix)
            label = _labelIndicator;
    }
    const double gap = theme()->size().u2();
    std::vector<UiContentItem> items;
    if (prefix)
        items.push_back({prefix});
    // The gap belongs to a real label: a lone label indicator gets none, nor do a prefix and
    // suffix without text between them.
    if (label)
        items.push_back({label, prefix && hasLabel ? gap : 0});
    if (suffix)
        items.push_back({suffix, hasLabel ? gap : 0});
    return items;
}

void UiButton::themeChanged()
{
    // Side and colour of the indicators come from the theme, so they are renewed before the base
    // class handles the change.
    if (_busy)
        prepareIndicators();
    UiPressable::themeChanged();
}
