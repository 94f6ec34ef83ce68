#pragma once

#include "app_dto/app_date_format.h"
#include "runtime/logging/log_event.h"
#include "theme/ui_theme.h"

#include <QStyledItemDelegate>
#include <variant>

// One line of the logs panel: the event's time in the panel's date format, each of its tags in
// brackets in the colour of its level, and its message with its error, on one line.
class AppLogEntry : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct TimePart { };
    struct TagPart {
        QString tag;
    };
    using Part = std::variant<std::monostate, TimePart, TagPart>;

    explicit AppLogEntry(QObject *parent = nullptr);

    void setTheme(UiThemePtr theme);
    void setDateFormat(AppDateFormat format);

    // 18 × the theme's scale.
    static double rowHeight(const UiTheme &theme) { return 18 * theme.size().scale(); }
    static QColor colorByLogLevel(LogLevel level, const UiTheme &theme);
    static QString timeText(const LogEvent &event, AppDateFormat format);
    // The message followed by the error's text, when there is one, both in the window's language.
    static QString messageText(const LogEvent &event);

    // What lies at `x` in a line drawn `left` from the view's edge.
    Part partAt(const LogEvent &event, double x) const;
    void paintEvent(QPainter &painter, const QRectF &rect, const LogEvent &event) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Layout {
        QRectF time;
        std::vector<std::pair<QRectF, QString>> tags;
        QRectF message;
    };
    Layout layout(const LogEvent &event, const QRectF &rect) const;

    UiThemePtr _theme;
    QFont _font;
    AppDateFormat _format = AppDateFormat::time;
};
