#include "ui_components/text/ui_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <limits>

UiText::UiText(const QString &text, QWidget *parent) : UiThemedWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void UiText::setText(const QString &text)
{
    m_text = text;
    themeChanged();
}

void UiText::setStyleSelector(UiTextStyleSelector selector)
{
    m_selector = std::move(selector);
    themeChanged();
}

void UiText::setStyle(std::optional<UiTextStyle> style)
{
    m_style = std::move(style);
    themeChanged();
}

void UiText::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

void UiText::setTextAlign(Qt::Alignment align)
{
    m_align = align;
    update();
}

void UiText::setOverflow(UiTextOverflow overflow)
{
    m_overflow = overflow;
    update();
}

void UiText::setMaxLines(std::optional<int> maxLines)
{
    m_maxLines = maxLines;
    themeChanged();
}

UiTextStyle UiText::effectiveStyle() const
{
    UiTextStyle style;
    if (m_selector)
        style = m_selector(theme()->textStyles());
    if (m_style)
        style = style.merge(*m_style);
    if (m_color)
        style = style.merge({.color = m_color});
    return style;
}

QFont UiText::effectiveFont() const
{
    return effectiveStyle().font(theme()->size().scale(), font());
}

QColor UiText::effectiveColor() const
{
    return effectiveStyle().color.value_or(palette().color(QPalette::WindowText));
}

UiText::Layout UiText::layoutFor(double width) const
{
    const UiTextStyle style = effectiveStyle();
    const QFont textFont = style.font(theme()->size().scale(), font());
    const QFontMetricsF metrics(textFont);
    Layout result{{}, style.lineHeight(theme()->size().scale()).value_or(metrics.height()),
                  metrics.ascent(), metrics.descent()};

    const int maxLines = m_maxLines.value_or(std::numeric_limits<int>::max());
    const QStringList paragraphs = m_text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (paragraphs[p].isEmpty()) {
            result.lines.push_back({QString(), 0});
            continue;
        }
        QTextLayout layout(paragraphs[p], textFont);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString text = paragraphs[p].mid(line.textStart(), line.textLength());
            const bool last = int(result.lines.size()) + 1 == maxLines;
            const bool more = line.textStart() + line.textLength() < paragraphs[p].size() ||
                              p + 1 < paragraphs.size();
            if (last && more) {
                // The last line allowed takes the rest of the text, elided or clipped.
                QString rest = paragraphs[p].mid(line.textStart());
                if (m_overflow == UiTextOverflow::ellipsis)
                    rest = metrics.elidedText(rest + QStringLiteral("…"), Qt::ElideRight, width);
                result.lines.push_back({rest, std::min(metrics.horizontalAdvance(rest), width)});
                layout.endLayout();
                return result;
            }
            result.lines.push_back({text, line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    return result;
}

QSize UiText::sizeHint() const
{
    // A text given a width of its own wraps at it; otherwise its natural width is one line.
    const bool bounded = maximumWidth() < QWIDGETSIZE_MAX;
    const Layout layout =
        layoutFor(bounded ? maximumWidth() : std::numeric_limits<double>::max() / 4);
    double widest = 0;
    for (const Line &line : layout.lines)
        widest = std::max(widest, line.width);
    return QSize(int(std::ceil(widest)),
                 int(std::ceil(layout.lineHeight * std::max<size_t>(1, layout.lines.size()))));
}

QSize UiText::minimumSizeHint() const
{
    if (m_overflow == UiTextOverflow::ellipsis || m_maxLines)
        return QSize(0, sizeHint().height());
    return sizeHint();
}

bool UiText::hasHeightForWidth() const
{
    return true;
}

int UiText::heightForWidth(int width) const
{
    const Layout layout = layoutFor(width);
    return int(std::ceil(layout.lineHeight * std::max<size_t>(1, layout.lines.size())));
}

void UiText::paintEvent(QPaintEvent *)
{
    const Layout layout = layoutFor(width());
    QPainter painter(this);
    painter.setFont(effectiveFont());
    painter.setPen(effectiveColor());
    // Leading is shared evenly above and below the glyphs of each line.
    const double glyphTop = (layout.lineHeight - layout.ascent - layout.descent) / 2;
    const double textHeight = layout.lineHeight * double(layout.lines.size());
    double top = 0;
    if (m_align & Qt::AlignVCenter)
        top = (height() - textHeight) / 2;
    else if (m_align & Qt::AlignBottom)
        top = height() - textHeight;
    for (const Line &line : layout.lines) {
        double left = 0;
        if (m_align & Qt::AlignHCenter)
            left = (width() - line.width) / 2;
        else if (m_align & Qt::AlignRight)
            left = width() - line.width;
        painter.drawText(QPointF(left, top + glyphTop + layout.ascent), line.text);
        top += layout.lineHeight;
    }
}
