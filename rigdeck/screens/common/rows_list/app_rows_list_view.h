#pragma once

#include "infrastructure/app_clock.h"
#include "screens/common/rows_list/app_list_scroll_controller_host.h"
#include "screens/common/rows_list/app_row_layout.h"
#include "screens/common/rows_list/app_rows_list_column_widths.h"
#include "screens/common/rows_list/app_rows_list_model.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <map>
#include <optional>

class AppListItemScrollbar;
class DeviceColumnsConfiguration;

// The table-like list under both main screens: one row per item, each a fixed header cell, an
// optional spacer, a band of value cells that scrolls sideways and a fixed footer cell, painted
// by the list itself for the rows in view only (no widget per row or cell; every row is as high
// as the first). All bands scroll together: a wheel or a drag on any band, the arrow keys or the
// scrollbar after the header column move the one shared offset. Header and footer cells line up
// across rows at the widest width measured so far (`AppRowsListColumnWidths`).
//
// A cell with a value text shows, while hovered, a copy button at its top right corner (fading
// in 100 ms after 250 ms) that copies the text to the clipboard. A click on a cell with a tap
// action runs it; any other click goes to the row's container. The view keeps the state of a
// row (hover, copy button) by the row's key, so that re-ordering the rows keeps it with them.
class AppRowsListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds copyButtonDelay{250};
    static constexpr std::chrono::milliseconds copyButtonFade{100};

    struct Options {
        std::shared_ptr<AppRowCell> headerSpacer;
        QMarginsF padding;
        // The column list whose changes let the header and footer widths be measured anew;
        // by default the device list's (the dialog state's view configuration).
        DeviceColumnsConfiguration *columns = nullptr;
        std::shared_ptr<AppClock> clock = AppClock::system();
    };

    // Takes the model over.
    AppRowsListView(UiThemePtr theme, AppRowsListModel *model, Options options, QWidget *parent = nullptr);
    ~AppRowsListView() override;

    const UiThemePtr &theme() const { return _theme; }
    void setTheme(UiThemePtr theme);
    AppRowsListModel *model() const { return _model; }
    AppListScrollControllerHost &scrollHost() { return _host; }
    AppRowsListColumnWidths &columnWidths() { return _widths; }
    AppListItemScrollbar *horizontalBar() const { return _scrollbar; }

    // The height of every row; none while the list is empty.
    std::optional<double> rowExtent() const { return _rowExtent; }
    // The rows in view, first to last (empty when none).
    std::pair<int, int> visibleRows() const;
    QRectF rowRect(int row) const;
    // The layout of a row as it is painted now.
    AppRowLayout rowLayout(int row) const;
    // The row of a key, or -1.
    int rowOfKey(const QString &key) const { return _rowsByKey.value(key, -1); }

    // The copy button of a band cell, in the viewport.
    QRectF copyButtonRect(const QRectF &cell) const;
    double copyButtonOpacity(const QString &key, int cell) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Paints a row in `state` where the painter stands (a dragged copy moves the painter).
    void paintRow(QPainter &painter, int row, const AppRowState &state);

private:
    // What lies under a point of the viewport.
    struct Hit {
        int row = -1;
        QString key;
        AppRowLayout layout;
        std::optional<int> cell;
        bool onCopyButton = false;
    };
    // The fade of one cell's copy button.
    struct Fade {
        double from;
        bool shown;
        std::chrono::milliseconds changed;
    };

    void rowsChanged();
    void refreshGeometry();
    void updateRow(int row);
    AppRowLayout layoutRow(int row, const AppRowContent &content) const;
    void measure(const AppRowLayout &layout);
    Hit hitAt(QPointF position) const;
    void hover(const Hit &hit);
    void setHoveredCell(const QString &key, std::optional<int> cell);
    double fadeOpacity(const Fade &fade) const;
    void animateFades();
    void scrollBand(double delta);
    void paintRow(QPainter &painter, int row);
    void paintCopyButton(QPainter &painter, const QRectF &cell, double opacity) const;

    UiThemePtr _theme;
    AppRowsListModel *_model;
    Options _options;
    AppListScrollControllerHost _host;
    AppRowsListColumnWidths _widths;
    AppListItemScrollbar *_scrollbar;
    std::optional<double> _rowExtent;
    QHash<QString, int> _rowsByKey;
    std::vector<Subscription> _subscriptions;

    QString _hoveredRow;
    std::optional<QPointF> _pointer;
    std::optional<std::pair<QString, int>> _hoveredCell;
    std::map<std::pair<QString, int>, Fade> _fades;
    std::unique_ptr<ClockTimer> _fadeFrames;

    // A press on the list: where, on what, and whether it has turned into a drag of the bands.
    struct Press {
        QPointF position;
        Hit hit;
        double offset;
        bool dragging = false;
    };
    std::optional<Press> _press;
};
