/*
 * Paints log events as single rows and tells which part of a row lies at a given position.
 * Painting and hit testing share layout, so what partAt reports matches what is drawn. The theme
 * has to be set before anything is measured or painted, because the font, the gaps and the row
 * height come from it.
 */
#include "screens/common/app_screen/logs/app_log_entry.h"

#include "app_extensions/value_texts.h"
#include "app_infrastructure/localization/log_wording.h"
#include "screens/common/app_screen/logs/app_logs_model.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

AppLogEntry::AppLogEntry(QObject *parent) : QStyledItemDelegate(parent) { }

// The font is worked out once here from the theme's style and scale, so a change of either needs
// another call.
void AppLogEntry::setTheme(UiThemePtr theme)
{
    _theme = std::move(theme);
    _font = _theme->textStyles().body().small.font(_theme->size().scale());
}

void AppLogEntry::setDateFormat(AppDateFormat format)
{
    _format = format;
}

QColor AppLogEntry::colorByLogLevel(LogLevel level, const UiTheme &theme)
{
    const auto &scheme = theme.colorScheme();
    switch (level) {
    case LogLevel::trace:
        return scheme.text().secondary();
    case LogLevel::info:
        return scheme.text().primary();
    case LogLevel::warning:
        return scheme.warning().main;
    case LogLevel::error:
    case LogLevel::fatal:
        return scheme.error().main;
    default:
        return scheme.text().regular();
    }
}

QString AppLogEntry::timeText(const LogEvent &event, AppDateFormat format)
{
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(event.time.time_since_epoch());
    return value_texts::toLocalizedString(QDateTime::fromMSecsSinceEpoch(since.count()), format);
}

QString AppLogEntry::messageText(const LogEvent &event)
{
    const Translator &translator = Translator::instance();
    const QString message = wordedLogText(event.message.message, translator);
    return event.error ? message + QLatin1Char(' ') + wordedLogText(*event.error, translator) : message;
}

// Places the parts from left to right. With a left edge of 0, a gap of 5, a time 40 wide and tags
// 30 and 20 wide, the time spans 5 to 45, the tags 50 to 80 and 80 to 100, and the message starts
// at 105. Its width stops at zero when the row is too narrow.
AppLogEntry::Layout AppLogEntry::layout(const LogEvent &event, const QRectF &rect) const
{
    const QFontMetricsF metrics(_font);
    const double gap = _theme->size().u2();
    Layout result;
    double x = rect.left() + gap;
    const double width = metrics.horizontalAdvance(timeText(event, _format));
    result.time = QRectF(x, rect.top(), width, rect.height());
    x += width + gap;
    for (const QString &tag : event.message.tags) {
        const QString text = QLatin1Char('[') + tag + QLatin1Char(']');
        const double tagWidth = metrics.horizontalAdvance(text);
        result.tags.emplace_back(QRectF(x, rect.top(), tagWidth, rect.height()), tag);
        x += tagWidth;
    }
    x += gap;
    result.message = QRectF(x, rect.top(), std::max(0.0, rect.right() - gap - x), rect.height());
    return result;
}

// Here x counts from the row's left edge. The row's width does not affect the time and tags, so a
// large one will do. Right edges are exclusive, so the border between two touching tags belongs to
// the second. Gaps and the message give the empty alternative.
AppLogEntry::Part AppLogEntry::partAt(const LogEvent &event, double x) const
{
    const Layout parts = layout(event, QRectF(0, 0, 1e6, 1));
    if (x >= parts.time.left() && x < parts.time.right())
        return TimePart{};
    for (const auto &[box, tag] : parts.tags)
        if (x >= box.left() && x < box.right())
            return TagPart{tag};
    return std::monostate{};
}

void AppLogEntry::paintEvent(QPainter &painter, const QRectF &rect, const LogEvent &event) const
{
    const Layout parts = layout(event, rect);
    const QFontMetricsF metrics(_font);
    // Text is drawn from its baseline, so the font's height is centred in the row and its ascent
    // added.
    const double baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    const QColor secondary = _theme->colorScheme().text().secondary();
    painter.setFont(_font);
    painter.setPen(secondary);
    painter.drawText(QPointF(parts.time.left(), baseline), timeText(event, _format));
    painter.setPen(colorByLogLevel(event.level, *_theme));
    for (const auto &[box, tag] : parts.tags)
        painter.drawText(QPointF(box.left(), baseline), QLatin1Char('[') + tag + QLatin1Char(']'));
    painter.setPen(secondary);
    // One line: a line break in a message would not fit the row.
    QString message = messageText(event);
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter.drawText(QPointF(parts.message.left(), baseline),
                     metrics.elidedText(message, Qt::ElideRight, parts.message.width()));
}

void AppLogEntry::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast is unchecked: the view must use an AppLogsModel directly, not through a proxy
    // model.
    const auto *model = static_cast<const AppLogsModel *>(index.model());
    paintEvent(*painter, option.rect, model->event(index.row()));
}

QSize AppLogEntry::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The height is rounded to whole pixels: a scale of 1.25 gives 22.5, hence 23.
    return QSize(1, qRound(rowHeight(*_theme)));
}
