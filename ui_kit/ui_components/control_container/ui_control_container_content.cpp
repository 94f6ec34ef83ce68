/*
 * Lays out and paints a container's header row: the icon square, the title above its subtitle,
 * then the trailing control. Sizes and colours come from the theme, which may arrive after
 * construction, so the constructor and setColorSet() apply them if a theme is there and
 * themeChanged() does it otherwise. The icon square keeps no colours of its own: it asks the
 * header for them at each paint, so the header's repaint is enough to bring it a new colour set.
 */
#include "ui_components/control_container/ui_control_container_content.h"

#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

// The tinted square with the header's icon.
class UiControlContainerContent::IconBox : public QWidget {
public:
    // The header is both parent and source of theme and colours, so the pointer stays valid as
    // long as the square lives.
    IconBox(UiIconGlyph icon, UiControlContainerContent *header)
        : QWidget(header), _icon(icon), _header(header)
    { }

    void setIcon(UiIconGlyph icon)
    {
        _icon = icon;
        update();
    }

    QSize sizeHint() const override
    {
        // Rounded up so that the box painted at its fractional size still fits: with u2 = 4.2 the
        // side is 26 for a box of 25.2.
        const int side = int(std::ceil(6 * _header->theme()->size().u2()));
        return QSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const UiSize &size = _header->theme()->size();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, 6 * size.u2(), 6 * size.u2());
        painter.fillPath(roundedRectPath(box, UiBorderRadius::circular(3 * size.u1())),
                         _header->iconBoxColor());
        const double icon = 4 * size.u2();
        // Centred in the box: with u2 = 4 the box is 24 wide and the icon 16, leaving 4 on each
        // side.
        UiIcon::paint(painter, QRectF(box.center() - QPointF(icon, icon) / 2, QSizeF(icon, icon)), _icon,
                      _header->iconColor());
    }

private:
    UiIconGlyph _icon;
    UiControlContainerContent *_header;
};

UiControlContainerContent::UiControlContainerContent(UiIconGlyph icon, const QString &title,
                                                     QWidget *trailing, QWidget *parent)
    : UiThemedWidget(parent), _iconBox(new IconBox(icon, this)), _title(new UiText(title)),
      _subtitle(new UiText)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _title->setStyleSelector([](const UiTextStyles &s) { return s.inputValue().regular; });
    _subtitle->setStyleSelector([](const UiTextStyles &s) { return s.caption10(); });
    // A description longer than its row (as some languages make them) wraps onto further lines
    // instead of widening the row past its place: cut, it could say the opposite of its whole.
    _subtitle->wrapInWidthGiven();
    // Hidden explicitly, so that showing the header does not bring up an empty line under the
    // title.
    _subtitle->hide();
    // Centred by stretches, not by the layout's alignment: an aligned layout keeps the height of
    // its one-line size and would cut a description that wraps.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addStretch(1);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    texts->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    // Margins and gap are functions of the size because there may be no theme yet; applyTheme()
    // hands the size to _units.
    _units.margins(layout, [](const UiSize &size) {
        return QMarginsF(2 * size.u2(), size.u2(), 2 * size.u2(), size.u2());
    });
    layout->addWidget(_iconBox, 0, Qt::AlignVCenter);
    _units.addGap(layout, [](const UiSize &size) { return 2 * size.u2(); });
    // The texts take the spare width, which pushes the trailing control to the end; joining this
    // layout also gives both texts their parent.
    layout->addLayout(texts, 1);
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    if (hasTheme())
        applyTheme();
}

void UiControlContainerContent::setSubtitle(const QString &subtitle)
{
    _subtitle->setText(subtitle);
    // An empty subtitle gives up its row, and the stretches then centre the title alone.
    _subtitle->setVisible(!subtitle.isEmpty());
}

void UiControlContainerContent::setIcon(UiIconGlyph icon)
{
    _iconBox->setIcon(icon);
}

void UiControlContainerContent::setColorSet(std::optional<UiColorSet> colorSet)
{
    // Kept even without a theme, for themeChanged() to apply later; std::nullopt goes back to the
    // theme's colours.
    _colorSet = std::move(colorSet);
    if (hasTheme())
        applyTheme();
}

void UiControlContainerContent::setBackgroundRadius(const UiBorderRadius &radius)
{
    _backgroundRadius = radius;
    update();
}

// Without a colour set this reads the theme, so one must be there by then; the same holds for the
// two colours below.
QColor UiControlContainerContent::backgroundColor() const
{
    return _colorSet ? _colorSet->tint04 : theme()->colorScheme().bg().color();
}

QColor UiControlContainerContent::iconBoxColor() const
{
    return _colorSet ? _colorSet->tint10 : theme()->colorScheme().lines().line5;
}

QColor UiControlContainerContent::iconColor() const
{
    return _colorSet ? _colorSet->main : theme()->colorScheme().text().regular();
}

void UiControlContainerContent::applyTheme()
{
    const UiThemePtr t = theme();
    _units.apply(t->size());
    _title->setColor(_colorSet ? _colorSet->main : t->colorScheme().text().primary());
    _subtitle->setColor(t->colorScheme().text().regular());
    // The square's size hint follows the theme's units, so the layout has to ask for it again.
    _iconBox->updateGeometry();
    update();
}

void UiControlContainerContent::themeChanged()
{
    if (hasTheme())
        applyTheme();
    UiThemedWidget::themeChanged();
}

void UiControlContainerContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedRectPath(rect(), _backgroundRadius), backgroundColor());
}
