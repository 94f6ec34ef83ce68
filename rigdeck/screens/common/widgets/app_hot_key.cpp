/*
 * Draws a key combination as a small tag with optional text, and shows the same widget as a hint
 * below a control. An event filter owned by the control drives the hint: the pointer entering
 * builds a new popup window from the stored spec, and leaving, hiding or pressing a mouse button
 * drops it. The popup takes the control's theme at the moment it is built and keeps it for its
 * short life.
 */
#include "screens/common/widgets/app_hot_key.h"

#include "theme/ui_theme_provider.h"
#include "translucent_window.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

UiTextStyle hotKeyStyle(const UiTextStyles &styles)
{
    return styles.tag().small;
}

// The tool tip box: the palette's usual tool tip background, or nothing when it shows the tag
// alone.
class HotKeyPopup : public QWidget {
public:
    HotKeyPopup(UiThemePtr theme, const AppHotKeySpec &spec, QWidget *parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), _boxed(spec.description.has_value()),
          _theme(theme)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Were the hint to take the pointer where it overlaps the control, the control would get a
        // Leave and drop the hint at once.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *hotKey = new AppHotKey(spec);
        hotKey->setTheme(theme);
        auto *layout = new QHBoxLayout(this);
        // The integer division below halves the padding vertically: a u2 of 5 gives 5 at the sides
        // and 2 above and below.
        const int padding = _boxed ? qRound(theme->size().u2()) : 0;
        layout->setContentsMargins(padding, padding / 2, padding, padding / 2);
        layout->addWidget(hotKey);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        fitTranslucentWindow(this);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!_boxed)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(_theme->colorScheme().lines().line1, 1));
        painter.setBrush(_theme->colorScheme().bg().overlayColor());
        const double radius = 2 * _theme->size().u1();
        // The pen is 1 wide and centred on its path, so the half-unit inset keeps the whole border
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

private:
    bool _boxed;
    UiThemePtr _theme;
};

} // namespace

QString AppHotKey::labelText(const AppHotKeySpec &spec)
{
    QStringList parts;
    if (spec.withCtrl)
        parts << QStringLiteral("Ctrl");
    if (spec.withAlt)
        parts << QStringLiteral("Alt");
    if (spec.label)
        parts << *spec.label;
    if (spec.icon)
        parts << QString();
    // An icon alone keeps no separator at all.
    if (parts.size() == 1 && spec.icon)
        return {};
    // Ctrl, Alt and the label "A" give "Ctrl + Alt + A"; Ctrl with only an icon gives "Ctrl + ",
    // which the icon then follows. A spec with nothing set gives an empty string.
    return parts.join(QStringLiteral(" + "));
}

// The tag's text is read from _spec, not from the moved-from parameter, so _spec must stay
// declared before _tag.
AppHotKey::AppHotKey(AppHotKeySpec spec, QWidget *parent)
    : UiThemedWidget(parent), _spec(std::move(spec)), _tag(new UiTag(labelText(_spec)))
{
    _tag->setType(TagTypeEnum::primary);
    _tag->setSize(TagSizeEnum::small);
    _tag->setTagTheme(TagThemeEnum::plain);
    if (_spec.icon) {
        auto *icon = new UiIcon(*_spec.icon, [](const UiSize &size) { return 3 * size.u2(); });
        _tag->setSuffix(icon);
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (_spec.description) {
        _description = new UiText(*_spec.description);
        _description->setStyleSelector(hotKeyStyle);
        _description->setMaxLines(1);
    }
    // The order of the row is settled here once: exactly one of the two checks on invert adds an
    // existing description, before or after the tag.
    if (_description && _spec.invert)
        row->addWidget(_description, 0, Qt::AlignVCenter);
    row->addWidget(_tag, 0, Qt::AlignVCenter);
    if (_description && !_spec.invert)
        row->addWidget(_description, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Spacing and colours depend on the theme, so they are set here rather than in the constructor,
// and again on each change.
void AppHotKey::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const UiTheme &theme = *this->theme();
    layout()->setSpacing(qRound(theme.size().u2()));
    _tag->setOverrideBackground(theme.colorScheme().bg().color());
    if (_description)
        _description->setColor(theme.colorScheme().text().regular());
}

// Being a child of the control, the filter is destroyed with it, which keeps the plain _control
// pointer valid while events arrive.
AppHotKeyTooltip::AppHotKeyTooltip(QWidget *control, AppHotKeySpec spec, QMargins margin)
    : QObject(control), _control(control), _spec(std::move(spec)), _margin(margin)
{
    control->installEventFilter(this);
}

bool AppHotKeyTooltip::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        show();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
        hide();
        break;
    case QEvent::ToolTip:
        return true; // the hint replaces the control's own tool tip
    default:
        break;
    }
    // Everything but the tool tip request goes on to the control, so presses and hovering still
    // work as usual.
    return false;
}

void AppHotKeyTooltip::show()
{
    // A second Enter while the hint is up changes nothing. The popup belongs to the control's
    // window and may be destroyed with it; the QPointer then turns null by itself.
    if (_popup)
        return;
    UiThemePtr theme = UiTheme::of(_control);
    _popup = new HotKeyPopup(theme, _spec, _control->window());
    // The size must be settled before the move, which centres by the popup's width: under a
    // control 40 wide, a hint 100 wide starts 30 left of the control's left edge.
    _popup->adjustSize();
    // Below the control, centred on it.
    const QPoint anchor = _control->mapToGlobal(QPoint(_control->width() / 2, _control->height()));
    _popup->move(anchor.x() - _popup->width() / 2, anchor.y() + _margin.top() + qRound(theme->size().u1()));
    _popup->show();
}

void AppHotKeyTooltip::hide()
{
    // Later, not now: a Hide can come while the window walks through its children, the hint
    // among them.
    if (QWidget *popup = std::exchange(_popup, nullptr)) {
        // _popup is already null here, so a repeated hide does nothing and the next Enter builds a
        // new popup even before this one is deleted.
        popup->hide();
        popup->deleteLater();
    }
}

QWidget *withHotKeyTooltip(QWidget *control, AppHotKeySpec spec, QMargins margin)
{
    new AppHotKeyTooltip(control, std::move(spec), margin);
    return control;
}
