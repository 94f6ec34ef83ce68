#pragma once

#include "app_infrastructure/app_clock.h"
#include "screens/common/rows_list/app_list_scroll_controller_host.h"
#include "screens/common/rows_list/app_row_layout.h"
#include "screens/common/rows_list/app_rows_ahead.h"
#include "screens/common/rows_list/app_rows_list_column_widths.h"
#include "screens/common/rows_list/app_rows_list_model.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <map>
#include <optional>
#include <set>

class AppListItemScrollbar;
class DeviceColumnsConfiguration;

// The header above one group of a list's rows, painted by the list. While its group's rows
// scroll under the top of the list the header stays pinned there, until the next group's
// header pushes it out.
class AppRowsGroupHeader {
public:
    virtual ~AppRowsGroupHeader() = default;

    virtual void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect, bool hovered) const = 0;
    // A click at `position` inside `rect` (both in the list's viewport).
    virtual void click(const UiTheme &theme, QPointF position, const QRectF &rect,
                       Qt::KeyboardModifiers modifiers) = 0;
    virtual QString tooltip(const UiTheme &, QPointF, const QRectF &) const { return {}; }
};

// Consecutive rows shown as one group, with a header above them or none.
struct AppRowsListGroup {
    int first = 0;
    int count = 0;
    std::shared_ptr<AppRowsGroupHeader> header;
};

// Rows laid out as square tiles in lines instead of one per line: each tile at most
// `cellSize` wide, `spacing` apart along both axes, as many to a line as fit.
struct AppRowsGrid {
    double cellSize = 0;
    double spacing = 0;
};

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
//
// After a frame that scrolled, the rows a page beyond each edge of the view are prepared in
// turns of their own, a page a turn: held by the model, built and painted where nothing shows,
// so that they are listened to, their texts laid out and their pictures made before a scroll
// brings them in.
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
        // The height of a group header, and the space above and below it (top and bottom).
        double groupHeaderExtent = 0;
        QMarginsF groupHeaderPadding;
        std::optional<AppRowsGrid> grid;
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

    // The groups of the rows; none (or an empty list) shows every row in one group without a
    // header. Groups cover the rows in order.
    void setGroups(std::vector<AppRowsListGroup> groups);
    // A row of column titles standing above the rows, laid out with them (same header and
    // footer widths, same band offset); none removes it.
    void setTitleRow(std::optional<AppRowContent> content);
    // Where a group's header is in the viewport (pinned or not); none for a group without one.
    std::optional<QRectF> groupHeaderRect(int group) const;
    int groupCount() const { return int(_segments.size()); }
    // The scroll position that brings a group's header to the top of the list.
    std::optional<int> groupHeaderOffset(int group) const;
    // The title row's layout as it is painted now.
    std::optional<AppRowLayout> titleLayout() const;

    // The height of every row; none while the list is empty.
    std::optional<double> rowExtent() const { return _rowExtent; }
    // The rows in view, first to last (empty when none).
    std::pair<int, int> visibleRows() const;
    QRectF rowRect(int row) const;
    // The layout of a row as it is painted now.
    AppRowLayout rowLayout(int row) const;
    // The named places of a row (its container's, its fixed cells' and its band's cells), in the
    // viewport.
    std::vector<AppRowPart> rowParts(int row) const;
    // The row of a key, or -1.
    int rowOfKey(const QString &key) const;

    // The copy button of a band cell, in the viewport.
    QRectF copyButtonRect(const QRectF &cell) const;
    double copyButtonOpacity(const QString &key, int cell) const;

signals:
    // The pointer entered a row (its key and its place in the viewport) or left the rows (an
    // empty key).
    void rowHovered(const QString &key, const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Paints a row in `state` where the painter stands (a dragged copy moves the painter).
    void paintRow(QPainter &painter, int row, const AppRowState &state);

private:
    // Where one group lies, in the coordinates of the whole list.
    struct Segment {
        int first = 0;
        int count = 0;
        std::shared_ptr<AppRowsGroupHeader> header;
        double headerTop = 0;
        double rowsTop = 0;
        double bottom = 0;
    };
    // What lies under a point of the viewport.
    struct Hit {
        int group = -1; // a group header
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
    void relayout();
    double titleHeight() const;
    // The height of a line of rows (of tiles, `columns` to a line).
    double lineExtent(int columns) const;
    int columns() const;
    double tileSize(int columns) const;
    int segmentOf(int row) const;
    // The header place of a group, pinned at the top while its rows pass under it.
    std::optional<QRectF> pinnedHeaderRect(int &group) const;
    void paintHeaders(QPainter &painter);
    void animate(const QString &key, bool animating);
    void refreshGeometry();
    void updateRow(int row);
    AppRowLayout layoutRow(const QRectF &rect, const AppRowContent &content) const;
    void paintContent(QPainter &painter, const AppRowContent &content, const AppRowLayout &layout,
                      const QString &key, const AppRowState &state);
    void measure(const AppRowLayout &layout);
    Hit hitAt(QPointF position) const;
    void hover(const Hit &hit);
    void setHoveredCell(const QString &key, std::optional<int> cell);
    double fadeOpacity(const Fade &fade) const;
    void animateFades();
    void scrollBand(double delta);
    void paintRow(QPainter &painter, int row);
    // What the model builds for the row, or an error row when building it fails.
    AppRowContent rowContent(int row) const;
    void paintTitle(QPainter &painter);
    // Has the model hold the rows in view and, when they take the view in, those ready around
    // them: a scroll within those makes and lets go of no row in its frame.
    void holdRows();
    // Prepares the next rows beyond the view on a turn of their own, once for any number of asks.
    void prepareAheadSoon();
    void prepareAhead();
    void paintCopyButton(QPainter &painter, const QRectF &cell, double opacity) const;

    UiThemePtr _theme;
    AppRowsListModel *_model;
    Options _options;
    AppListScrollControllerHost _host;
    AppRowsListColumnWidths _widths;
    AppListItemScrollbar *_scrollbar;
    std::optional<double> _rowExtent;
    std::vector<AppRowsListGroup> _groups;
    std::vector<Segment> _segments;
    std::optional<AppRowContent> _titleRow;
    int _hoveredGroup = -1;
    std::map<QString, std::chrono::milliseconds> _animating; // key → when it started
    std::unique_ptr<ClockTimer> _animationFrames;
    // Every row by its key, gathered when a key out of view is asked for; none after a change
    // of the rows.
    mutable std::optional<QHash<QString, int>> _rowsByKey;
    // The rows whose last build failed, by key.
    mutable std::set<QString> _failedRows;
    std::vector<Subscription> _subscriptions;
    AppRowsAhead _ahead;
    bool _preparing = false;
    // The viewport's pixel ratio as the last frame or preparation read it.
    double _pixelRatio = 1;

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
