/*
 * Lays out a content header with its framed figures, and a floating control panel. An
 * AppHeaderInfo owns a Frame, which paints the border and holds an optional leading box, the
 * figure and a chevron when there is a menu; the frame sits in the layout directly or is handed to
 * a menu button that supplies its tap. Structure is settled in the constructors, setValues changes
 * texts, level and tap, and themeChanged sets sizes and colours. The control panel draws its
 * shadow through a kept picture, which it prepares while hidden.
 */
#include "screens/common/widgets/app_header_info.h"

#include "effects/ui_shadow_painter.h"
#include "screens/common/app_icons.h"
#include "screens/common/notifications/ui_notificator.h"
#include "support/ui_kept_picture.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_menu_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace {

// The box before the figure; it paints the level bar when it holds no view of its own.
class LeadingBox : public UiThemedWidget {
public:
    // A view given here wins over the level: with both, the progress is stored but no bar is
    // painted.
    LeadingBox(QWidget *leading, std::optional<double> progress, std::optional<UiColorSet> colorSet)
        : _progress(progress), _colorSet(std::move(colorSet))
    {
        if (leading) {
            auto *layout = new QHBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(leading, 0, Qt::AlignCenter);
        }
        _hasLeading = leading != nullptr;
    }

    void setProgress(double progress)
    {
        _progress = progress;
        update();
    }

    // The bar in the box's own coordinates, centred both ways. In a box 20 wide with u1 at 2 it is
    // 4 thick and starts at x = 8. Needs a theme.
    QRectF barRect() const
    {
        const UiSize &size = theme()->size();
        const double length = AppValueGroup::getHeight(*theme()) - 3 * size.u2();
        const double thickness = 2 * size.u1();
        return QRectF((width() - thickness) / 2, (height() - length) / 2, thickness, length);
    }

    // An empty progress removes the bar and leaves the box's background. An equal value costs no
    // repaint.
    void setProgress(std::optional<double> progress)
    {
        if (progress == _progress)
            return;
        _progress = progress;
        update();
    }

    // Empty until there is a theme. Around a view the box adds u1 on each side. For the bar it is
    // 4 u1 wide, twice the bar, and u2 taller than barRect's length, which leaves half a u2 above
    // and below.
    QSize sizeHint() const override
    {
        if (!hasTheme())
            return {};
        const UiSize &size = theme()->size();
        if (_hasLeading)
            return layout()->sizeHint() + QSize(qRound(2 * size.u1()), qRound(2 * size.u1()));
        return QSize(qRound(4 * size.u1()), qRound(AppValueGroup::getHeight(*theme()) - 2 * size.u2()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const UiTheme &theme = *this->theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = 3 * theme.size().u1();
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.colorScheme().standardSetOf(theme.colorScheme().neutral()).tint04);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        if (_hasLeading || !_progress)
            return;
        // Without a colour set the track is neutral and the filled part takes the primary text
        // colour.
        const UiColorSet set = _colorSet.value_or(theme.colorScheme().neutral());
        const QRectF bar = barRect();
        const double r = bar.width() / 2;
        painter.setBrush(set.tint10);
        painter.drawRoundedRect(bar, r, r);
        // The level rises from the bottom: if levelFill gives 0.25 for a bar 40 high, 10 px are
        // filled and the filled part starts 10 above the bar's lower end.
        const double filled = bar.height() * AppHeaderInfo::levelFill(*_progress);
        painter.setBrush(_colorSet ? set.main : theme.colorScheme().text().primary());
        painter.drawRoundedRect(QRectF(bar.left(), bar.bottom() - filled, bar.width(), filled), r, r);
    }

private:
    std::optional<double> _progress;
    std::optional<UiColorSet> _colorSet;
    bool _hasLeading = false;
};

// No title: the value alone, centred in the frame rather than above an empty line.
std::optional<QString> titleOf(const AppHeaderInfo::Options &options)
{
    return options.title.isEmpty() ? std::nullopt : std::optional(options.title);
}

} // namespace

AppHeaderInfo::AppHeaderInfo(Options options, QWidget *parent) : UiThemedWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    // Made before `menuBuilder` is moved out below, because the frame checks it to decide on the
    // chevron.
    _frame = new Frame(options);
    // A menu takes precedence: an `onTap` given along with it is not used.
    if (options.menuBuilder) {
        UiMenuButton::Options menu;
        menu.menuBuilder = std::move(options.menuBuilder);
        // The menu button passes in the function that opens the menu, and it becomes the frame's
        // tap.
        menu.builder = [frame = _frame](std::function<void()> open) -> QWidget * {
            frame->setOnTap(std::move(open));
            return frame;
        };
        _menuButton = new UiMenuButton(std::move(menu));
        layout->addWidget(_menuButton);
    } else {
        if (options.onTap)
            _frame->setOnTap(std::move(options.onTap));
        layout->addWidget(_frame);
    }
}

// Updates value, title, tooltip, progress and tap. The leading view, colour set, fixed width and
// menu keep what the constructor was given. Options without an `onTap` take the tap away.
void AppHeaderInfo::setValues(const Options &options)
{
    _frame->setValues(options);
    // With a menu, the frame's tap opens it and must not be overwritten.
    if (!_menuButton)
        _frame->setOnTap(options.onTap);
}

void AppHeaderInfo::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const double u2 = theme()->size().u2();
    layout()->setContentsMargins(qRound(u2), 0, qRound(u2), 0);
}

AppHeaderInfo::Frame::Frame(const AppHeaderInfo::Options &options, QWidget *parent)
    : UiTappable(parent), _colorSet(options.colorSet)
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    // The box exists only if there was a view or a level at the start; a progress set later on a
    // frame without one has no effect. To show a level later, start with a progress.
    if (options.leading || options.progress) {
        _box = new LeadingBox(options.leading, options.progress, options.colorSet);
        row->addWidget(_box, 0, Qt::AlignVCenter);
    }
    _figure = new AppValueGroup({.value = options.value,
                                 .label = titleOf(options),
                                 .tooltip = options.tooltip,
                                 .fixedWidth = options.fixedWidth},
                                {.hideDivider = true});
    // Lets the mouse through to the frame, which handles taps and hover for its whole area.
    _figure->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (options.valueWidget)
        _figure->setValueWidget(options.valueWidget);
    row->addWidget(_figure, 1, Qt::AlignVCenter);
    if (options.menuBuilder) {
        _chevron = new UiIcon(AppIcons::chevronDown, [](const UiSize &size) { return 3 * size.u2(); });
        row->addWidget(_chevron, 0, Qt::AlignVCenter);
    }
    // The figure takes no mouse events, so the frame carries the tooltip itself.
    setToolTip(options.tooltip.value_or(QString()));
    // Never narrower than its figure: a number cut short ("110…") reads as another number, and a
    // figure squeezed further shows an empty box. What the header cannot hold gives way elsewhere.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// Makes the frame interactive or, with an empty function, plain again: cursor, keyboard focus and
// look follow the tap.
void AppHeaderInfo::Frame::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // makeFocusable runs once, at the first real tap. Setting a tap, clearing it and setting
    // another calls it the first time only; after that the focus policy alone switches between Tab
    // and none. An empty tap does not set the flag, as the && stops before the exchange.
    if (_onTap && !std::exchange(_focusable, true))
        makeFocusable([this] {
            // The theme is read when the outline's shape is asked for, as setOnTap already runs in
            // the constructor, where a theme need not be set.
            const UiTheme &theme = *this->theme();
            return UiFocusOutline::Shape{UiBorderRadius::circular(2 * theme.size().u1()), 1, 1,
                                         theme.size().u1(), theme.colorScheme().accent().main};
        });
    if (_focusable)
        setFocusPolicy(_onTap ? Qt::TabFocus : Qt::NoFocus);
    update();
}

void AppHeaderInfo::Frame::setValues(const AppHeaderInfo::Options &options)
{
    // Starts from the figure's current description, so the colours that applyTheme put there
    // survive a change of value. The figure is touched only when one of the three texts differs.
    AppListItemDescription description = _figure->description();
    if (description.value != options.value || description.label != titleOf(options) ||
        description.tooltip != options.tooltip) {
        description.value = options.value;
        description.label = titleOf(options);
        description.tooltip = options.tooltip;
        _figure->setDescription(std::move(description));
        setToolTip(options.tooltip.value_or(QString()));
    }
    // The frame's only box is a LeadingBox, which makes the cast valid; with no box it gives null
    // and the level is skipped.
    if (auto *box = static_cast<LeadingBox *>(_box))
        box->setProgress(options.progress);
}

void AppHeaderInfo::Frame::tapped()
{
    if (_onTap)
        _onTap();
}

void AppHeaderInfo::Frame::themeChanged()
{
    UiTappable::themeChanged();
    if (hasTheme())
        applyTheme();
}

void AppHeaderInfo::Frame::applyTheme()
{
    const UiTheme &theme = *this->theme();
    const double u2 = theme.size().u2();
    // The same height that AppContentHeader reserves between its margins, so the frame fills the
    // header's row exactly, up to rounding.
    setFixedHeight(qRound(AppContentHeader::getHeight(theme)));
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setContentsMargins(qRound(u2), 0, qRound(u2), 0);
    row->setSpacing(qRound(u2));
    // Edits a copy of the current description, so that a theme change keeps the value, label and
    // tooltip.
    AppListItemDescription description = _figure->description();
    description.valueColor = _colorSet ? std::optional(_colorSet->main) : std::nullopt;
    description.descriptionColor = theme.colorScheme().text().regular();
    _figure->setDescription(description);
    if (_chevron)
        static_cast<UiIcon *>(_chevron)->setColor(theme.colorScheme().text().regular());
}

// The background first, then the border. Hover shows only on a frame that can be tapped. A colour
// set changes both colours on hover, while the plain look changes just the border's line colour.
std::pair<QColor, QColor> AppHeaderInfo::Frame::colors() const
{
    const UiTheme &theme = *this->theme();
    const bool hovered = isHovered() && isInteractive();
    if (_colorSet)
        return hovered ? std::pair(_colorSet->tint10, _colorSet->tint50)
                       : std::pair(_colorSet->tint04, _colorSet->tint30);
    const auto &scheme = theme.colorScheme();
    return {scheme.bg().color(), hovered ? scheme.lines().line2 : scheme.lines().line1};
}

// The bar moved from the box's coordinates to the frame's: a bar at (6, 4) in a box at (8, 10) is
// at (14, 14). Empty when there is no box; with a box, a theme is needed.
QRectF AppHeaderInfo::Frame::levelBarRect() const
{
    auto *box = static_cast<LeadingBox *>(_box);
    return box ? box->barRect().translated(box->pos()) : QRectF();
}

void AppHeaderInfo::Frame::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const auto [background, border] = colors();
    const double radius = 2 * theme()->size().u1();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border lies outside the box: the box is inset by its width.
    painter.setPen(QPen(border, 1));
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

AppContentHeader::AppContentHeader(QWidget *leading, QWidget *trailing, QWidget *parent)
    : UiThemedWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    if (leading)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    // Added even when a side is missing, so a trailing view alone still stands at the right.
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AppContentHeader::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const double u2 = theme()->size().u2();
    layout()->setContentsMargins(qRound(4 * u2), qRound(2 * u2), qRound(4 * u2), qRound(2 * u2));
    // The 4 u2 are the top and bottom margins of 2 u2 each, which leaves getHeight for the
    // content.
    setFixedHeight(qRound(getHeight(*theme()) + 4 * u2));
}

void AppContentHeader::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const auto &scheme = theme()->colorScheme();
    QPainter painter(this);
    painter.fillRect(rect(), scheme.bg().color());
    // The dividing line is the last pixel row inside the header, drawn over the background: y = 59
    // at a height of 60.
    painter.fillRect(QRect(0, height() - 1, width(), 1), scheme.lines().line1);
}

AppControlPanel::AppControlPanel(QWidget *child, QWidget *parent) : UiThemedWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(child);
}

// How far below the widget's top edge the visible box begins, the space above it being the
// shadow's. Zero while there is no theme.
int AppControlPanel::boxTop() const
{
    return hasTheme() ? qRound(UiShadowPainter::extent(theme()->shadow().panel).top()) : 0;
}

void AppControlPanel::showEvent(QShowEvent *event)
{
    UiThemedWidget::showEvent(event);
    // Notification cards stay above the panel.
    UiNotificator::floorChanged(this);
}

void AppControlPanel::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const UiTheme &theme = *this->theme();
    // Room for the shadow, the thick outline, the inner border and the inner padding.
    const QMarginsF shadow = UiShadowPainter::extent(theme.shadow().panel);
    // With u1 at 2 this is 6 + 1 + 2 = 9 px. The 3 u1 is the outline's width in paintPanel, so the
    // two have to change together.
    const double inset = 3 * theme.size().u1() + 1 + theme.size().u1();
    layout()->setContentsMargins(qRound(shadow.left() + inset), qRound(shadow.top() + inset),
                                 qRound(shadow.right() + inset), qRound(shadow.bottom() + inset));
    // The theme's name, scale and colours are part of the picture's key, so a new theme needs a
    // new picture.
    queueLook();
}

bool AppControlPanel::event(QEvent *event)
{
    // Its content changed while hidden: it will show at its new size.
    if (event->type() == QEvent::LayoutRequest && !isVisible())
        queueLook();
    return UiThemedWidget::event(event);
}

void AppControlPanel::queueLook()
{
    // A panel that shows on a user's action (a selection's action bar) would blur its shadow in
    // the frame it first shows in; while hidden, it makes its look ahead in a turn of its own.
    if (!std::exchange(_lookQueued, true))
        QMetaObject::invokeMethod(this, &AppControlPanel::prepareLook, Qt::QueuedConnection);
}

void AppControlPanel::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    QPainter painter(this);
    paintPanel(painter, QRectF(rect()));
}

void AppControlPanel::prepareLook()
{
    // Cleared before the early return, so that a later change can queue another turn.
    _lookQueued = false;
    // A panel that has been shown in the meantime makes the picture in its own paintEvent.
    if (!hasTheme() || isVisible())
        return;
    // Painted where nothing shows, at the size the panel asks for: the kept pictures it leaves
    // are those its first paint looks for.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The panel's pixel ratio, so that the picture is prepared at the resolution of the real
    // paint.
    scratch.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&scratch);
    paintPanel(painter, QRectF(QPointF(), QSizeF(sizeHint())));
}

// Draws the panel into `rect`, which includes the room for the shadow: taking that off gives the
// outer box, and taking off the outline gives the bordered inner one. With u1 at 2 the outline is
// 6 and the radii are 10 outside and 4 inside, so the corners share a centre. Both paintEvent and
// prepareLook come through here, which keeps their pictures alike. Needs a theme.
void AppControlPanel::paintPanel(QPainter &painter, const QRectF &rect) const
{
    const UiTheme &theme = *this->theme();
    const auto &scheme = theme.colorScheme();
    const QRectF outer = rect - UiShadowPainter::extent(theme.shadow().panel);
    const double outline = 3 * theme.size().u1();
    const double radius = 2 * theme.size().u1();
    // The panel floats over its list and is painted again with every frame of the rows under it:
    // its shadow and curves come from a kept picture.
    const QString look =
        QStringList{QStringLiteral("control_panel"), theme.name(), QString::number(theme.size().scale()),
                    QString::number(scheme.bg().color().rgba(), 16),
                    QString::number(scheme.lines().line1.rgba(), 16)}
            .join(QLatin1Char('|'));
    // `look` names the theme, the scale and the two colours used in the drawing. A new input to
    // the drawing that these do not settle has to join it, or a picture kept from before could be
    // shown.
    paintKeptPicture(painter, rect, look, [&](QPainter &picture) {
        picture.setRenderHint(QPainter::Antialiasing);
        UiShadowPainter::paint(picture, outer, UiBorderRadius::circular(radius + outline),
                               theme.shadow().panel);
        picture.setPen(Qt::NoPen);
        picture.setBrush(scheme.bg().color());
        picture.drawRoundedRect(outer, radius + outline, radius + outline);
        const QRectF inner = outer.adjusted(outline, outline, -outline, -outline);
        picture.setPen(QPen(scheme.lines().line1, 1));
        picture.setBrush(scheme.bg().color());
        // Half a pixel inwards, so that the 1 px border lies on whole pixels inside the inner box.
        picture.drawRoundedRect(inner.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    });
}
