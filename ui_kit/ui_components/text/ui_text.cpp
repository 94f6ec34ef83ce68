#include "ui_components/text/ui_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <limits>

namespace {

const QString kEllipsis = QStringLiteral("…");
// Wider than any line of the GUI: the width of a text that is not wrapped.
constexpr double kUnbounded = 1e6;
// The widths a text is asked about are few: its own, the unbounded one and those a layout tries.
constexpr size_t kMetricsKept = 4;

} // namespace

UiText::UiText(const QString &text, QWidget *parent) : UiThemedWidget(parent), _text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

UiText::~UiText() = default;

void UiText::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    textChanged();
}

void UiText::setTextSpan(std::optional<UiTextSpan> span)
{
    if (span == _textSpan)
        return;
    _textSpan = std::move(span);
    textChanged();
}

void UiText::shapeChanged()
{
    _metrics.clear();
    _painted.reset();
}

void UiText::textChanged()
{
    shapeChanged();
    themeChanged();
}

void UiText::setStyleSelector(UiTextStyleSelector selector)
{
    _selector = std::move(selector);
    textChanged();
}

void UiText::setStyle(std::optional<UiTextStyle> style)
{
    _style = std::move(style);
    textChanged();
}

void UiText::setColor(std::optional<QColor> color)
{
    _color = color;
    // The colour reaches the layout through the spans' formats.
    _painted.reset();
    update();
}

void UiText::setTextAlign(Qt::Alignment align)
{
    _align = align;
    update();
}

void UiText::setOverflow(UiTextOverflow overflow)
{
    _overflow = overflow;
    shapeChanged();
    update();
}

void UiText::setMaxLines(std::optional<int> maxLines)
{
    _maxLines = maxLines;
    textChanged();
}

void UiText::wrapInWidthGiven()
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

UiTextStyle UiText::effectiveStyle() const
{
    UiTextStyle style;
    if (_selector)
        style = _selector(theme()->textStyles());
    if (_style)
        style = style.merge(*_style);
    if (_color)
        style = style.merge({.color = _color});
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
    const double scale = theme()->size().scale();
    const UiTextStyle root = effectiveStyle();
    const QFont rootFont = root.font(scale, font());
    const double rootLineHeight = root.lineHeight(scale).value_or(QFontMetricsF(rootFont).height());

    QString content = _textSpan ? _textSpan->toPlainText() : _text;
    // A line break of the text forces a new line of the layout.
    content.replace(u'\n', QChar::LineSeparator);
    Layout result{std::make_unique<QTextLayout>(content, rootFont)};
    QTextLayout &layout = *result.text;
    // Like the words, a word too long for the width is broken rather than left overflowing.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<UiTextSpan::Run> runs;
    if (_textSpan) {
        runs = _textSpan->runs(root);
        QList<QTextLayout::FormatRange> formats;
        for (const UiTextSpan::Run &run : runs) {
            QTextCharFormat format;
            format.setFont(run.style.font(scale, font()));
            if (run.style.color)
                format.setForeground(*run.style.color);
            formats.append({run.start, run.length, format});
        }
        layout.setFormats(formats);
    }
    // A line is as tall as the tallest style that meets on it.
    auto lineHeightOf = [&](const QTextLine &line) {
        double height = std::max(rootLineHeight, line.ascent() + line.descent());
        const int end = line.textStart() + line.textLength();
        for (const UiTextSpan::Run &run : runs) {
            if (run.start < end && run.start + run.length > line.textStart())
                height = std::max(height, run.style.lineHeight(scale).value_or(0));
        }
        return height;
    };

    const int maxLines = _maxLines.value_or(std::numeric_limits<int>::max());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const bool last = int(result.lines.size()) + 1 == maxLines;
        const bool more = line.textStart() + line.textLength() < content.size();
        Line entry{line.lineNumber(), line.naturalTextWidth()};
        if (last && more && _overflow == UiTextOverflow::ellipsis) {
            // The last line allowed takes the rest of its paragraph, cut where the ellipsis
            // still fits after it.
            line.setLineWidth(kUnbounded);
            const double ellipsisWidth = QFontMetricsF(rootFont).horizontalAdvance(kEllipsis);
            const double room = std::max(0.0, width - ellipsisWidth);
            double cut = line.naturalTextWidth();
            if (cut > room)
                cut = line.cursorToX(line.xToCursor(room, QTextLine::CursorOnCharacter));
            entry = {line.lineNumber(), std::min(cut, room) + ellipsisWidth, std::min(cut, room), true};
        }
        const double height = lineHeightOf(line);
        // Leading is shared evenly above and below the glyphs.
        line.setPosition(QPointF(0, result.height + (height - line.ascent() - line.descent()) / 2));
        result.height += height;
        result.width = std::max(result.width, entry.width);
        result.lines.push_back(entry);
        if (last)
            break;
    }
    layout.endLayout();
    result.height = std::max(result.height, rootLineHeight);
    return result;
}

void UiText::followMetricsKey() const
{
    MetricsKey key{theme(), font()};
    if (_metricsKey != key) {
        _metricsKey = std::move(key);
        _metrics.clear();
        _painted.reset();
    }
}

QSizeF UiText::laidOutSize(double width) const
{
    followMetricsKey();
    // Lines break only where the text meets the width: a text whose lines all fit in a width
    // breaks the same in every narrower one that still holds its widest line, as the one-line
    // texts that layouts measure at no width and then at their own do.
    for (const auto &[asked, size] : _metrics)
        if (asked == width || (asked > width && size.width() <= width))
            return size;
    const Layout layout = layoutFor(width);
    if (_metrics.size() == kMetricsKept)
        _metrics.erase(_metrics.begin());
    return _metrics.emplace_back(width, QSizeF(layout.width, layout.height)).second;
}

QSize UiText::sizeHint() const
{
    // A text given a width of its own wraps at it; otherwise its natural width is one line.
    const bool bounded = maximumWidth() < QWIDGETSIZE_MAX;
    const QSizeF size = laidOutSize(bounded ? maximumWidth() : kUnbounded);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize UiText::minimumSizeHint() const
{
    if (_overflow == UiTextOverflow::ellipsis || _maxLines)
        return QSize(0, sizeHint().height());
    return sizeHint();
}

bool UiText::hasHeightForWidth() const
{
    return true;
}

int UiText::heightForWidth(int width) const
{
    return int(std::ceil(laidOutSize(width).height()));
}

void UiText::paintEvent(QPaintEvent *)
{
    followMetricsKey();
    if (!_painted || _painted->width != width())
        _painted = PaintedLayout{width(), layoutFor(width())};
    const Layout &layout = _painted->layout;
    QPainter painter(this);
    painter.setFont(effectiveFont());
    painter.setPen(effectiveColor());
    double top = 0;
    if (_align & Qt::AlignVCenter)
        top = (height() - layout.height) / 2;
    else if (_align & Qt::AlignBottom)
        top = height() - layout.height;
    for (const Line &line : layout.lines) {
        double left = 0;
        if (_align & Qt::AlignHCenter)
            left = (width() - line.width) / 2;
        else if (_align & Qt::AlignRight)
            left = width() - line.width;
        const QTextLine textLine = layout.text->lineAt(line.index);
        painter.save();
        if (line.cut)
            painter.setClipRect(QRectF(left, 0, *line.cut, height()));
        textLine.draw(&painter, QPointF(left, top));
        painter.restore();
        if (line.ellipsis)
            painter.drawText(QPointF(left + *line.cut, top + textLine.y() + textLine.ascent()), kEllipsis);
    }
}
