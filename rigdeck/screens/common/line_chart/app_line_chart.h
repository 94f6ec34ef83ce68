#pragma once

#include "app_infrastructure/animation_controller.h"
#include "app_infrastructure/app_clock.h"
#include "screens/common/line_chart/app_chart_line_description.h"
#include "support/ui_themed_widget.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class ChartTooltip;

// A line chart of one to a few series over a shared x axis (time), each series on its own
// scale stretched over the full height, so that series of different units share one plot.
// The left and the right side label the scale of one series each; hovering or touching shows
// one tooltip with the x text and the value of every series at the nearest sample. A change of
// the data moves the lines there in 150 ms. The chart neither zooms nor pans.
//
// This is the chart without its sample type; `AppLineChart<T>` reads the samples.
class AppLineChartBase : public UiThemedWidget {
    Q_OBJECT

public:
    struct Series {
        AppChartLineStyle style;
        std::vector<double> values; // one per x
    };
    struct XAxis {
        std::function<QString(double)> labelBuilder;
        std::function<QString(double)> tooltipFormatter;
        double interval = 1;
    };

    static constexpr std::chrono::milliseconds changeDuration{150};
    static constexpr double bottomTitlesHeight = 22;
    static constexpr double touchThreshold = 10;
    static constexpr double tooltipMaxWidth = 120;
    static constexpr double tooltipMargin = 16;

    explicit AppLineChartBase(UiThemePtr theme = nullptr,
                              std::shared_ptr<AppClock> clock = AppClock::system(),
                              QWidget *parent = nullptr);
    ~AppLineChartBase() override;

    void setChart(std::vector<double> xs, std::vector<Series> series, XAxis xAxis, int horizontalLines);

    // The plot area inside the reserved label space.
    QRectF plotRect() const;
    // The drawn points of series s, in pixels (on their way during a change).
    std::vector<QPointF> seriesPoints(size_t s) const;
    // The labels of one side: plot position and text, bottom to top; none when no series
    // labels that side.
    std::vector<std::pair<double, QString>> sideTitles(bool left) const;
    // The sample whose values the tooltip shows, while it shows.
    std::optional<int> touchedIndex() const { return _touched; }
    // The tooltip box, in the window; shown while a sample is touched.
    QWidget *tooltip() const;
    // The tooltip's lines, top to bottom.
    QStringList tooltipLines() const;
    // Shows the tooltip for the pointer at `position` (in the chart), as hovering there does.
    void touchAt(QPointF position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    // What the size, the theme and the labelled sides fix, worked out once for many paints.
    struct Geometry {
        QRectF plot;
        QFont labelFont;
        double labelHeight = 0;
    };
    const Geometry &chartGeometry() const;

    const Series *leftSeries() const;
    const Series *rightSeries() const;
    double pixelX(double x) const;
    double pixelY(double plotY) const;
    // The drawn plot position of sample i of series s, on its way during a change.
    double shownPlotY(size_t s, size_t i) const;

    void paintGrid(QPainter &painter) const;
    void paintSideTitles(QPainter &painter, bool left) const;
    void paintBottomTitles(QPainter &painter) const;
    void paintSeries(QPainter &painter, size_t s) const;
    void paintTouchedSpots(QPainter &painter) const;
    void touch(std::optional<int> index);
    void placeTooltip();

    std::vector<double> _xs;
    std::vector<Series> _series;
    XAxis _xAxis;
    int _horizontalLines = 0;
    double _minX = 0;
    double _maxX = 0;
    // The plot positions the lines come from while a change animates, and go to.
    std::vector<std::vector<double>> _fromY;
    std::vector<std::vector<double>> _toY;
    std::shared_ptr<AppClock> _clock;
    // Runs from 0 to 1 during a change; none when the lines stand at their data.
    std::unique_ptr<AnimationController> _change;
    std::optional<int> _touched;
    QPointer<ChartTooltip> _tooltip;
    mutable std::optional<Geometry> _geometry;
};

// A line chart over samples of type T: `data` in x order, shared by all `lines`.
template <typename T>
class AppLineChart : public AppLineChartBase {
public:
    AppLineChart(UiThemePtr theme, std::vector<T> data, std::vector<AppChartLineDescription<T>> lines,
                 AppChartXAxisDescription<T> xAxis, int horizontalLines,
                 std::shared_ptr<AppClock> clock = AppClock::system(), QWidget *parent = nullptr)
        : AppLineChartBase(std::move(theme), std::move(clock), parent), _lines(std::move(lines)),
          _xAxisDescription(std::move(xAxis)), _horizontalLines(horizontalLines)
    {
        setData(std::move(data));
    }

    // New samples; the lines move to them.
    void setData(std::vector<T> data)
    {
        std::vector<double> xs;
        xs.reserve(data.size());
        for (const T &sample : data)
            xs.push_back(_xAxisDescription.valueGetter(sample));
        std::vector<Series> series;
        for (const auto &line : _lines) {
            Series one{line, {}};
            one.values.reserve(data.size());
            for (const T &sample : data)
                one.values.push_back(line.valueGetter(sample));
            series.push_back(std::move(one));
        }
        setChart(
            std::move(xs), std::move(series),
            {_xAxisDescription.labelBuilder, _xAxisDescription.tooltipFormatter, _xAxisDescription.interval},
            _horizontalLines);
    }

private:
    std::vector<AppChartLineDescription<T>> _lines;
    AppChartXAxisDescription<T> _xAxisDescription;
    int _horizontalLines;
};
