/*
 * Draws several series over one time axis, each on its own vertical scale, with a tooltip for the
 * sample near the pointer. Data enters through setChart(), which turns values into heights on a
 * common plot range and, if the shape is unchanged, animates from the heights on screen to the new
 * ones. Lines, touched dots and tooltip position read the heights in between through shownPlotY().
 * The plot rectangle and label font are worked out on first use and dropped when data, size or
 * theme changes. Pointer events end in touch(), which keeps the touched index and shows or hides
 * the tooltip.
 */
#include "screens/common/line_chart/app_line_chart.h"

#include "screens/common/line_chart/line_chart_geometry.h"
#include "util/dart_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

QString AppChartLineStyle::defaultStringify(double value)
{
    return dart_text::toStringAsFixed(value, 2);
}

// The tooltip box: one line per text, each in its colour, at most 120 wide, on the panel
// background without a border. It lives in the chart's window so that it may stand outside
// the chart, and lets the pointer through.
class ChartTooltip : public QWidget {
public:
    struct Line {
        QString text;
        QColor color;
    };

    using QWidget::QWidget;

    // The box takes the width of the widest line and the sum of the line heights, plus padding on
    // both sides. placeTooltip() relies on this size, so it calls this before moving the box.
    void setContent(std::vector<Line> lines, QFont font, QColor background)
    {
        _lines = std::move(lines);
        _font = std::move(font);
        _background = std::move(background);
        const QFontMetricsF metrics(_font);
        double width = 0;
        double height = 0;
        for (const auto &line : _lines) {
            const QRectF bounds = textBounds(metrics, line.text);
            width = std::max(width, bounds.width());
            height += bounds.height();
        }
        resize(QSizeF(width + 2 * padding.width(), height + 2 * padding.height()).toSize() + QSize(1, 1));
        update();
    }

    const std::vector<Line> &lines() const { return _lines; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_background);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        painter.setFont(_font);
        const QFontMetricsF metrics(_font);
        double top = padding.height();
        for (const auto &line : _lines) {
            const QRectF bounds = textBounds(metrics, line.text);
            painter.setPen(line.color);
            painter.drawText(QRectF(0, top, width(), bounds.height()), Qt::AlignHCenter | Qt::TextWordWrap,
                             line.text);
            top += bounds.height();
        }
    }

private:
    static constexpr QSizeF padding{8, 6};
    static constexpr double radius = 4;

    // The height of 1e6 is in effect no limit, so only the width makes text wrap. Of a maximum of
    // 120, the padding of 8 on each side leaves 104 for the text.
    static QRectF textBounds(const QFontMetricsF &metrics, const QString &text)
    {
        const double available = AppLineChartBase::tooltipMaxWidth - 2 * padding.width();
        return metrics.boundingRect(QRectF(0, 0, available, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, text);
    }

    std::vector<Line> _lines;
    QFont _font;
    QColor _background;
};

AppLineChartBase::AppLineChartBase(UiThemePtr theme, std::shared_ptr<AppClock> clock, QWidget *parent)
    : UiThemedWidget(parent), _clock(std::move(clock))
{
    if (theme)
        setTheme(std::move(theme));
    // Without tracking, Qt sends move events only while a button is held, and hovering would show
    // no tooltip.
    setMouseTracking(true);
}

// The tooltip's parent is the window, which may outlive the chart, so the chart deletes it itself.
// Deleting null does nothing if no tooltip was made.
AppLineChartBase::~AppLineChartBase()
{
    delete _tooltip.data();
}

void AppLineChartBase::setChart(std::vector<double> xs, std::vector<Series> series, XAxis xAxis,
                                int horizontalLines)
{
    std::vector<std::vector<double>> target;
    for (const auto &one : series) {
        std::vector<double> ys;
        ys.reserve(one.values.size());
        // Heights are stored rather than values, so a change of maxValue alone also moves the line
        // smoothly.
        for (double value : one.values)
            ys.push_back(line_chart::plotY(value, one.style.maxValue));
        target.push_back(std::move(ys));
    }
    // Heights can be paired by index only if the number of series and the length of each are
    // unchanged. The first chart or a new shape appears at its final heights at once. The x
    // positions are not compared, and they jump to their new places without animation.
    const bool sameShape = !_toY.empty() && _toY.size() == target.size() &&
                           std::equal(_toY.begin(), _toY.end(), target.begin(),
                                      [](const auto &a, const auto &b) { return a.size() == b.size(); });
    if (sameShape) {
        // This snapshot must be taken before _fromY, _toY and _change are replaced, because
        // shownPlotY() reads all three. Data arriving in the middle of a change then goes on from
        // what is on screen: halfway from 20 to 60, the next change starts at 40.
        std::vector<std::vector<double>> shown = _toY;
        for (size_t s = 0; s < shown.size(); ++s)
            for (size_t i = 0; i < shown[s].size(); ++i)
                shown[s][i] = shownPlotY(s, i);
        _fromY = std::move(shown);
    } else {
        _fromY = target;
    }
    _toY = std::move(target);
    _xs = std::move(xs);
    _series = std::move(series);
    _xAxis = std::move(xAxis);
    _horizontalLines = horizontalLines;
    // The new series decide which sides have titles, and with that the plot rectangle.
    _geometry.reset();
    // For an empty list minmax_element returns the end, which must not be dereferenced, hence the
    // zeros below. The samples need not be sorted for these bounds.
    const auto [minX, maxX] = std::minmax_element(_xs.begin(), _xs.end());
    _minX = _xs.empty() ? 0 : *minX;
    _maxX = _xs.empty() ? 0 : *maxX;
    // The touched sample no longer exists in the shorter data, so the touch is dropped before its
    // index is used on _xs again.
    if (_touched && *_touched >= static_cast<int>(_xs.size()))
        touch(std::nullopt);
    // With no _change, shownPlotY() returns the target heights directly, which is what a chart of
    // a new shape needs.
    _change.reset();
    if (sameShape) {
        _change = std::make_unique<AnimationController>(_clock);
        // The tooltip hangs above the highest shown point, so it has to move with each step of the
        // animation.
        _change->addListener([this] {
            update();
            if (_touched)
                placeTooltip();
        });
        _change->animateTo(1, changeDuration);
    }
    update();
    if (_touched)
        placeTooltip();
}

namespace {

QFont labelFont(const UiTheme &theme)
{
    return theme.textStyles().value11().font(theme.size().scale());
}

// `font` made small enough for `text` to fit `width`.
QFont fitted(QFont font, const QString &text, double width)
{
    // The size shrinks in proportion: at 12 pixels, a text 80 wide that must fit 60 gets 12 * 60 /
    // 80 = 9. Whole pixels are rounded down, as rounding up could exceed the width, and the size
    // stops at 1. A font set in points reports no positive pixel size and takes the other branch.
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0)
        return font;
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * width / natural)));
    else
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * width / natural));
    return font;
}

} // namespace

// The first series with the flag gets the axis, and further ones are passed over. The pointer
// leads into _series, so it must not be kept across setChart().
const AppLineChartBase::Series *AppLineChartBase::leftSeries() const
{
    const auto found = std::find_if(_series.begin(), _series.end(),
                                    [](const Series &series) { return series.style.showLeftTitles; });
    return found == _series.end() ? nullptr : &*found;
}

const AppLineChartBase::Series *AppLineChartBase::rightSeries() const
{
    const auto found = std::find_if(_series.begin(), _series.end(),
                                    [](const Series &series) { return series.style.showRightTitles; });
    return found == _series.end() ? nullptr : &*found;
}

// Computed on the first call after a reset and then reused. The returned reference is good only
// until _geometry is next reset.
const AppLineChartBase::Geometry &AppLineChartBase::chartGeometry() const
{
    if (_geometry)
        return *_geometry;
    const auto theme = this->theme();
    Geometry geometry;
    geometry.labelFont = labelFont(*theme);
    geometry.labelHeight = QFontMetricsF(geometry.labelFont).height();
    // paintSideTitles() works with the same 6 * u2, less a gap, so the two must change together.
    const double side = 6 * theme->size().u2();
    // Half a label above the top, so that the label at 100 is not cut.
    const double top = std::ceil(geometry.labelHeight / 2);
    const double left = leftSeries() ? side : 0;
    const double right = rightSeries() ? side : 0;
    // The limits at 0 keep the rectangle from turning inside out when the widget is smaller than
    // its titles.
    geometry.plot = QRectF(left, top, std::max(0.0, width() - left - right),
                           std::max(0.0, height() - top - bottomTitlesHeight));
    return _geometry.emplace(std::move(geometry));
}

QRectF AppLineChartBase::plotRect() const
{
    return chartGeometry().plot;
}

void AppLineChartBase::resizeEvent(QResizeEvent *)
{
    _geometry.reset();
}

void AppLineChartBase::themeChanged()
{
    UiThemedWidget::themeChanged();
    _geometry.reset();
}

// A single sample, or several at the same x, would divide by zero and is put in the centre
// instead. Otherwise the mapping is linear: with x from 10 to 30, 15 lies a quarter of the way
// across the plot.
double AppLineChartBase::pixelX(double x) const
{
    const QRectF plot = plotRect();
    if (!(_maxX > _minX))
        return plot.center().x();
    return plot.left() + (x - _minX) / (_maxX - _minX) * plot.width();
}

// Screen y grows downwards, so the height is taken off the bottom edge: 0 lies on the bottom and
// plotRange on the top.
double AppLineChartBase::pixelY(double plotY) const
{
    const QRectF plot = plotRect();
    return plot.bottom() - plotY / line_chart::plotRange * plot.height();
}

// Blends linearly between the old and new height: from 20 to 60 with the animation at 0.25 gives
// 30. _fromY can be indexed like _toY here because setChart() creates _change only when both have
// the same shape.
double AppLineChartBase::shownPlotY(size_t s, size_t i) const
{
    const double to = _toY[s][i];
    if (!_change)
        return to;
    const double from = _fromY[s][i];
    return from + (to - from) * _change->value();
}

// Stops at the shorter of the two lists, so a series with fewer values than there are samples
// simply ends early.
std::vector<QPointF> AppLineChartBase::seriesPoints(size_t s) const
{
    std::vector<QPointF> points;
    points.reserve(_xs.size());
    for (size_t i = 0; i < _xs.size() && i < _toY[s].size(); ++i)
        points.emplace_back(pixelX(_xs[i]), pixelY(shownPlotY(s, i)));
    return points;
}

void AppLineChartBase::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Later layers cover earlier ones: the grid lies under the lines, a later series over an
    // earlier one, and the touched dots on top.
    paintGrid(painter);
    paintSideTitles(painter, true);
    paintSideTitles(painter, false);
    paintBottomTitles(painter);
    for (size_t s = 0; s < _series.size(); ++s)
        paintSeries(painter, s);
    paintTouchedSpots(painter);
}

void AppLineChartBase::paintGrid(QPainter &painter) const
{
    const auto theme = this->theme();
    const auto &lines = theme->colorScheme().lines();
    const QRectF plot = plotRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(lines.line4, 1));
    for (double y : line_chart::horizontalGridPositions(_horizontalLines))
        painter.drawLine(QPointF(plot.left(), pixelY(y)), QPointF(plot.right(), pixelY(y)));
    // Without samples the bounds are mere zeros, and a vertical line there would mark nothing.
    if (!_xs.empty())
        for (double x : line_chart::intervalPositions(_minX, _maxX, _xAxis.interval))
            painter.drawLine(QPointF(pixelX(x), plot.top()), QPointF(pixelX(x), plot.bottom()));
    // Drawn after the vertical lines, so the base line covers their lower ends.
    painter.setPen(QPen(lines.line1, 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.restore();
}

// Both sides share the same positions, but each text is read on its own series' scale: halfway up
// is 50 for a maxValue of 100 and 500 for one of 1000.
std::vector<std::pair<double, QString>> AppLineChartBase::sideTitles(bool left) const
{
    std::vector<std::pair<double, QString>> titles;
    if (const Series *series = left ? leftSeries() : rightSeries())
        for (double position : line_chart::axisLabelPositions(_horizontalLines))
            titles.emplace_back(
                position, series->style.axisText(line_chart::valueAt(position, series->style.maxValue)));
    return titles;
}

void AppLineChartBase::paintSideTitles(QPainter &painter, bool left) const
{
    const Series *series = left ? leftSeries() : rightSeries();
    if (!series)
        return;
    const auto theme = this->theme();
    const QRectF plot = plotRect();
    const double gap = theme->size().u1();
    const double available = 6 * theme->size().u2() - gap;
    const QFont &font = chartGeometry().labelFont;
    const double lineHeight = chartGeometry().labelHeight;
    painter.save();
    painter.setPen(series->style.color);
    for (const auto &[position, text] : sideTitles(left)) {
        // Fitted label by label, so one long text shrinks without making the others smaller.
        painter.setFont(fitted(font, text, available));
        const double x = left ? plot.left() - gap - available : plot.right() + gap;
        painter.drawText(QRectF(x, pixelY(position) - lineHeight / 2, available, lineHeight),
                         (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
    }
    painter.restore();
}

void AppLineChartBase::paintBottomTitles(QPainter &painter) const
{
    if (_xs.empty() || !_xAxis.labelBuilder)
        return;
    const auto theme = this->theme();
    const QRectF plot = plotRect();
    const QFont &font = chartGeometry().labelFont;
    const double space = theme->size().u2() * 6;
    painter.save();
    painter.setFont(font);
    painter.setPen(theme->colorScheme().text().secondary());
    // Uses the same positions as the vertical grid lines, so labels and lines stay aligned. Each
    // label is centred in a box reaching `space` to either side.
    for (double x : line_chart::intervalPositions(_minX, _maxX, _xAxis.interval))
        painter.drawText(QRectF(pixelX(x) - space, plot.bottom(), 2 * space, bottomTitlesHeight),
                         Qt::AlignCenter, _xAxis.labelBuilder(x));
    painter.restore();
}

void AppLineChartBase::paintSeries(QPainter &painter, size_t s) const
{
    const auto &style = _series[s].style;
    const std::vector<QPointF> points = seriesPoints(s);
    if (points.empty())
        return;
    const QPainterPath line = line_chart::linePath(points, style.curveSmoothness);
    const QRectF plot = plotRect();
    if (style.areaData) {
        QPainterPath area = line;
        // From the last point down to the bottom edge, back to below the first point, then closed
        // upwards.
        area.lineTo(points.back().x(), plot.bottom());
        area.lineTo(points.front().x(), plot.bottom());
        area.closeSubpath();
        // The gradient spans the plot and not the line's own extent, so a given height has the
        // same colour whatever the data.
        QLinearGradient fill(0, plot.top(), 0, plot.bottom());
        fill.setStops(*style.areaData);
        painter.fillPath(area, fill);
    }
    const double width = style.lineWidth.value_or(theme()->size().u1());
    QPen pen(style.color, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    if (!style.dashArray.empty() && width > 0) {
        // Qt counts dashes in pen widths and wants pairs: an odd list repeats, as in SVG.
        QList<qreal> pattern;
        // At a width of 2, dashes of 6 and 4 pixels become 3 and 2, and a single 5 becomes 2.5 and
        // 2.5. Lengths below 1 count as 1, and the test for a positive width above keeps this
        // division valid.
        for (int pass = 0; pass < (style.dashArray.size() % 2 ? 2 : 1); ++pass)
            for (int length : style.dashArray)
                pattern.append(std::max(length, 1) / width);
        pen.setDashPattern(pattern);
    }
    painter.strokePath(line, pen);
}

void AppLineChartBase::paintTouchedSpots(QPainter &painter) const
{
    if (!_touched)
        return;
    const auto theme = this->theme();
    const double u1 = theme->size().u1();
    painter.save();
    for (size_t s = 0; s < _series.size(); ++s) {
        const QPointF spot(pixelX(_xs[*_touched]), pixelY(shownPlotY(s, *_touched)));
        painter.setPen(QPen(theme->colorScheme().text().primary(), u1));
        painter.setBrush(_series[s].style.color);
        painter.drawEllipse(spot, 2 * u1, 2 * u1);
    }
    painter.restore();
}

QWidget *AppLineChartBase::tooltip() const
{
    return _tooltip.data();
}

// A hidden tooltip still holds its last lines, so visibility is checked too.
QStringList AppLineChartBase::tooltipLines() const
{
    QStringList texts;
    if (_tooltip && _tooltip->isVisible())
        for (const auto &line : _tooltip->lines())
            texts << line.text;
    return texts;
}

// Distance is measured horizontally and in pixels, so the reach of a sample does not depend on the
// time range, and the pointer's height plays no part.
void AppLineChartBase::touchAt(QPointF position)
{
    std::vector<double> pixels;
    pixels.reserve(_xs.size());
    for (double x : _xs)
        pixels.push_back(pixelX(x));
    touch(line_chart::nearestIndex(pixels, position.x(), touchThreshold));
}

void AppLineChartBase::touch(std::optional<int> index)
{
    // Moving about near the same sample ends here, without a repaint or a rebuilt tooltip.
    if (index == _touched)
        return;
    _touched = index;
    update();
    if (_touched)
        placeTooltip();
    else if (_tooltip)
        _tooltip->hide();
}

void AppLineChartBase::placeTooltip()
{
    if (!_touched || !hasTheme())
        return;
    const auto theme = this->theme();
    const int i = *_touched;
    std::vector<ChartTooltip::Line> lines;
    if (_xAxis.tooltipFormatter)
        lines.push_back({_xAxis.tooltipFormatter(_xs[i]), theme->colorScheme().text().regular()});
    // Starts at the lower edge and takes the smallest y, which is the highest point among the
    // series, so that the box stands above all the dots.
    double top = height();
    for (size_t s = 0; s < _series.size(); ++s) {
        const auto &style = _series[s].style;
        // The text comes from the target height and the position from the shown one: during an
        // animation the numbers are final at once while the box travels with the line.
        const double value = line_chart::valueAt(_toY[s][i], style.maxValue);
        lines.push_back({style.title + QStringLiteral(": ") + style.tooltipText(value), style.color});
        top = std::min(top, pixelY(shownPlotY(s, i)));
    }
    QWidget *host = window() == this ? this : window();
    if (!_tooltip) {
        _tooltip = new ChartTooltip(host);
        // Otherwise a box under the pointer would take the mouse events, and the chart would
        // receive a leave event that hides it again.
        _tooltip->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    _tooltip->setContent(std::move(lines), labelFont(*theme), theme->colorScheme().bg().overlayColor());
    // Centred over the anchor and above it: for an anchor at 100, 80 and a box of 86 by 40, the
    // left edge is at 57 and the top at 40 less the margin.
    const QPointF anchor = mapTo(host, QPointF(pixelX(_xs[i]), top));
    _tooltip->move(
        QPointF(anchor.x() - _tooltip->width() / 2.0, anchor.y() - tooltipMargin - _tooltip->height())
            .toPoint());
    _tooltip->raise();
    _tooltip->show();
}

void AppLineChartBase::mouseMoveEvent(QMouseEvent *event)
{
    touchAt(event->position());
}

void AppLineChartBase::mousePressEvent(QMouseEvent *event)
{
    touchAt(event->position());
}

void AppLineChartBase::leaveEvent(QEvent *)
{
    touch(std::nullopt);
}

// The tooltip belongs to the window and would stay on screen when the chart alone is hidden.
void AppLineChartBase::hideEvent(QHideEvent *)
{
    touch(std::nullopt);
}
