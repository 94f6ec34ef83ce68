#include "ui_components/button/ui_button.h"

#include "ui_components/button/ui_button_progress_indicator.h"
#include "ui_components/text/ui_text.h"
#include "util/uncaught_error.h"

#include <QPointer>

UiButton::UiButton(const QString &label, QWidget *parent)
    : UiPressable(parent), m_label(new UiText(label))
{
    m_label->setStyleSelector([this](const UiTextStyles &) {
        return m_labelStyle.value_or(getLabelStyle(m_size, *theme()));
    });
    m_label->setMaxLines(1);
    adoptContent(m_label);
}

UiButton *UiButton::icon(UiIconGlyph glyph, UiIconSize iconSize, QWidget *parent)
{
    auto *button = new UiButton(QString(), parent);
    button->m_iconOnly = true;
    button->setPrefix(new UiIcon(glyph, std::move(iconSize)));
    return button;
}

void UiButton::setLabel(const QString &label)
{
    m_label->setText(label);
    refresh();
}

void UiButton::setOnPressed(std::function<void()> action)
{
    m_action = std::move(action);
    m_asyncAction = nullptr;
    refresh();
}

void UiButton::setOnPressedAsync(std::function<QCoro::Task<void>()> action)
{
    m_asyncAction = std::move(action);
    m_action = nullptr;
    refresh();
}

void UiButton::setType(ButtonTypeEnum type)
{
    m_type = type;
    refresh();
}

void UiButton::setSize(ButtonSizeEnum size)
{
    m_size = size;
    refresh();
}

void UiButton::setMode(ButtonModeEnum mode)
{
    m_mode = mode;
    refresh();
}

void UiButton::setPrefix(QWidget *prefix)
{
    replaceContent(m_prefix, prefix);
}

void UiButton::setSuffix(QWidget *suffix)
{
    replaceContent(m_suffix, suffix);
}

void UiButton::setButtonContentPadding(std::optional<QMarginsF> padding)
{
    m_contentPadding = padding;
    refresh();
}

void UiButton::setGroupAlignment(std::optional<UiAlignment> alignment)
{
    m_groupAlignment = alignment;
    refresh();
}

void UiButton::setForceBorderless(bool borderless)
{
    m_forceBorderless = borderless;
    refresh();
}

void UiButton::setOverrideBackground(std::optional<QColor> color)
{
    m_overrideBackground = color;
    refresh();
}

void UiButton::setOverrideForeground(std::optional<QColor> color)
{
    m_overrideForeground = color;
    refresh();
}

void UiButton::setLabelStyle(std::optional<UiTextStyle> style)
{
    m_labelStyle = std::move(style);
    refresh();
}

UiControlLook UiButton::lookFor(UiWidgetStates states) const
{
    const UiTheme &t = *theme();
    std::optional<UiBorderSide> border;
    if (!m_forceBorderless)
        border = getBorderSideProperty(m_type, t, m_mode)(states);
    return UiControlLook{
        getBackgroundColorProperty(m_type, t, m_mode, m_overrideBackground)(states),
        getTextColorProperty(m_type, t, m_mode, m_overrideForeground)(states),
        border,
    };
}

UiBorderRadius UiButton::borderRadius() const
{
    const UiThemePtr t = theme();
    return getBorderRadius(m_mode, *t, m_groupAlignment)
        .value_or(UiBorderRadius::circular(t->size().u1()));
}

QColor UiButton::outlineColor() const
{
    return getColorSet(m_type, *theme()).main;
}

bool UiButton::hasAction() const
{
    return m_action || m_asyncAction;
}

void UiButton::activate()
{
    if (m_asyncAction)
        runAsync();
    else if (m_action)
        m_action();
}

QCoro::Task<void> UiButton::runAsync()
{
    // The button may be gone when the action completes; only the guard is touched then.
    QPointer<UiButton> self(this);
    const auto action = m_asyncAction;
    setBusy(true);
    try {
        co_await action();
    } catch (...) {
        reportUncaughtError("button action", std::current_exception());
    }
    if (self)
        self->setBusy(false);
}

void UiButton::setBusy(bool busy)
{
    m_busy = busy;
    if (busy && hasTheme())
        prepareIndicators();
    refresh();
    emit loadingChanged(busy);
}

double UiButton::controlHeight() const
{
    return getHeight(m_size, *theme());
}

QMarginsF UiButton::contentPadding() const
{
    if (m_contentPadding)
        return *m_contentPadding;
    const UiThemePtr t = theme();
    const double side = m_iconOnly ? 3 * t->size().u1() : getPadding(m_size, *t);
    return QMarginsF(side, 0, side, 0);
}

double UiButton::minimumControlWidth() const
{
    return 4 * theme()->size().u2();
}

double UiButton::progressIndicatorSide() const
{
    const UiThemePtr t = theme();
    const bool verticalPadding =
        m_contentPadding && (m_contentPadding->top() != 0 || m_contentPadding->bottom() != 0);
    const double padding = verticalPadding ? m_contentPadding->top() + m_contentPadding->bottom()
                                           : getPadding(m_size, *t);
    return getHeight(m_size, *t) - padding;
}

void UiButton::prepareIndicators()
{
    auto prepare = [this](UiButtonProgressIndicator *&slot, bool needed) {
        if (!needed)
            return;
        if (!slot) {
            slot = new UiButtonProgressIndicator;
            adoptContent(slot);
        }
        slot->setSide(progressIndicatorSide());
        slot->setColor(getTextColorProperty(m_type, *theme(), m_mode, m_overrideForeground)({}));
    };
    prepare(m_prefixIndicator, m_prefix);
    prepare(m_suffixIndicator, m_suffix);
    prepare(m_labelIndicator, !m_prefix && !m_suffix);
}

std::vector<UiContentItem> UiButton::contentItems() const
{
    const bool hasLabel = !m_label->text().isEmpty();
    QWidget *prefix = m_prefix;
    QWidget *label = hasLabel ? m_label : nullptr;
    QWidget *suffix = m_suffix;
    if (m_busy) {
        if (prefix)
            prefix = m_prefixIndicator;
        if (suffix)
            suffix = m_suffixIndicator;
        if (!prefix && !suffix)
            label = m_labelIndicator;
    }
    const double gap = theme()->size().u2();
    std::vector<UiContentItem> items;
    if (prefix)
        items.push_back({prefix});
    if (label)
        items.push_back({label, prefix && hasLabel ? gap : 0});
    if (suffix)
        items.push_back({suffix, hasLabel ? gap : 0});
    return items;
}

void UiButton::themeChanged()
{
    if (m_busy)
        prepareIndicators();
    UiPressable::themeChanged();
}
