#include "ui_components/control_container/ui_control_container_content.h"

#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

// The tinted square with the header's icon.
class UiControlContainerContent::IconBox : public QWidget {
public:
    IconBox(UiIconGlyph icon, UiControlContainerContent *header)
        : QWidget(header), m_icon(icon), m_header(header)
    {
    }

    QSize sizeHint() const override
    {
        const int side = int(std::ceil(6 * m_header->theme()->size().u2()));
        return QSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const UiSize &size = m_header->theme()->size();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, 6 * size.u2(), 6 * size.u2());
        painter.fillPath(roundedRectPath(box, UiBorderRadius::circular(3 * size.u1())),
                         m_header->iconBoxColor());
        const double icon = 4 * size.u2();
        UiIcon::paint(painter, QRectF(box.center() - QPointF(icon, icon) / 2, QSizeF(icon, icon)),
                      m_icon, m_header->iconColor());
    }

private:
    UiIconGlyph m_icon;
    UiControlContainerContent *m_header;
};

UiControlContainerContent::UiControlContainerContent(UiIconGlyph icon, const QString &title,
                                                     QWidget *trailing, QWidget *parent)
    : UiThemedWidget(parent), m_iconBox(new IconBox(icon, this)), m_title(new UiText(title)),
      m_subtitle(new UiText)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_title->setStyleSelector([](const UiTextStyles &s) { return s.inputValue().regular; });
    m_subtitle->setStyleSelector([](const UiTextStyles &s) { return s.caption10(); });
    m_subtitle->hide();
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    m_units.margins(layout, [](const UiSize &size) {
        return QMarginsF(2 * size.u2(), size.u2(), 2 * size.u2(), size.u2());
    });
    layout->addWidget(m_iconBox, 0, Qt::AlignVCenter);
    m_units.addGap(layout, [](const UiSize &size) { return 2 * size.u2(); });
    layout->addLayout(texts, 1);
    layout->setAlignment(texts, Qt::AlignVCenter);
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    if (hasTheme())
        applyTheme();
}

void UiControlContainerContent::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void UiControlContainerContent::setColorSet(std::optional<UiColorSet> colorSet)
{
    m_colorSet = std::move(colorSet);
    if (hasTheme())
        applyTheme();
}

void UiControlContainerContent::setBackgroundRadius(const UiBorderRadius &radius)
{
    m_backgroundRadius = radius;
    update();
}

QColor UiControlContainerContent::backgroundColor() const
{
    return m_colorSet ? m_colorSet->tint04 : theme()->colorScheme().bg().color();
}

QColor UiControlContainerContent::iconBoxColor() const
{
    return m_colorSet ? m_colorSet->tint10 : theme()->colorScheme().lines().line5;
}

QColor UiControlContainerContent::iconColor() const
{
    return m_colorSet ? m_colorSet->main : theme()->colorScheme().text().regular();
}

void UiControlContainerContent::applyTheme()
{
    const UiThemePtr t = theme();
    m_units.apply(t->size());
    m_title->setColor(m_colorSet ? m_colorSet->main : t->colorScheme().text().primary());
    m_subtitle->setColor(t->colorScheme().text().regular());
    m_iconBox->updateGeometry();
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
    painter.fillPath(roundedRectPath(rect(), m_backgroundRadius), backgroundColor());
}
