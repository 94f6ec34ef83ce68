/*
 * Shows the memory log as a scrolling list and keeps it current. A line arriving in the ring
 * starts the frame timer, whose beats pull the changes into the model and then settle the scroll
 * bar. Filter changes reach the model through the level and tags subjects, and a click on a tag
 * writes to the latter. _follow holds whether the list sticks to its end; _adjusting is set around
 * scrolling done by the code, so that it isn't taken for the user's.
 */
#include "screens/common/app_screen/logs/app_logs.h"

#include "screens/common/app_screen/logs/app_log_entry.h"
#include "services/logging_service/logging_service.h"

#include <QMouseEvent>
#include <QScrollBar>

AppLogs::AppLogs(UiThemePtr theme, StreamSubject<LogLevel> &level, StreamSubject<QStringList> &tags,
                 RingSource source, QWidget *parent)
    : QListView(parent), _tags(tags), _source(std::move(source)), _model(new AppLogsModel(this)),
      _entry(new AppLogEntry(this))
{
    if (!_source)
        _source = [] {
            // The lookup runs anew at each call, so a service or ring that appears later is still
            // found.
            auto *service = LoggingService::instance();
            return service ? service->memoryOutput() : nullptr;
        };
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setItemDelegate(_entry);
    setModel(_model);
    viewport()->setAutoFillBackground(false);
    _entry->setTheme(std::move(theme));
    // The user's scrolling decides whether the list follows new lines: at the end it does.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!_adjusting)
            _follow = value >= verticalScrollBar()->maximum();
    });

    // While lines keep coming the list catches up on a steady beat, once a frame; a beat
    // without news stops it until the next line.
    _frameTimer.setTimerType(Qt::PreciseTimer);
    _frameTimer.setInterval(frame);
    connect(&_frameTimer, &QTimer::timeout, this, &AppLogs::syncNow);
    // A new logging session brings a new ring.
    _ringCheck.setInterval(250);
    connect(&_ringCheck, &QTimer::timeout, this, &AppLogs::attachRing);
    _ringCheck.start();

    _levelSubscription = level.stream().listen([this](LogLevel value) {
        _level = value;
        _model->setFilter(_level, _tags.value());
        _follow = true;
        scheduleSync();
    });
    _tagsSubscription = tags.stream().listen([this](const QStringList &value) {
        _model->setFilter(_level, value);
        _follow = true;
        scheduleSync();
    });
    _formatSubscription = _dateFormat.stream().listen([this](AppDateFormat format) {
        _entry->setDateFormat(format);
        viewport()->update();
    });
    attachRing();
}

double AppLogs::rowHeight() const
{
    return _entry->sizeHint({}, {}).height();
}

void AppLogs::attachRing()
{
    const auto ring = _source();
    if (ring == _model->ring())
        return;
    _ringSubscription =
        ring ? ring->stream().listen([this](const auto &) { scheduleSync(); }) : Subscription();
    _model->setRing(ring);
    _follow = true;
    _adjusting = true;
    // The rows have just been rebuilt; laying them out now gives the scroll bar its new maximum
    // before the jump to the end.
    executeDelayedItemsLayout();
    scrollToBottom();
    _adjusting = false;
}

void AppLogs::scheduleSync()
{
    // Starting a running timer would restart its interval, and lines arriving faster than every 16
    // ms would then put the beat off again and again.
    if (!_frameTimer.isActive())
        _frameTimer.start();
}

bool AppLogs::followsEnd() const
{
    return _follow;
}

void AppLogs::syncNow()
{
    attachRing();
    QScrollBar *bar = verticalScrollBar();
    const int offset = bar->value();
    const AppLogsModel::Sync sync = _model->sync();
    // Lines that the filter rejects count as no news too, so the timer stops and the next line in
    // the ring starts it again.
    if (sync.dropped == 0 && sync.added == 0) {
        _frameTimer.stop();
        return;
    }
    _adjusting = true;
    // The bar's range must match the new rows before a value is set, or the value would be clamped
    // to the old range. With 3 rows of 20 px dropped, an offset of 500 becomes 440, and one of 40
    // stops at 0.
    executeDelayedItemsLayout();
    if (_follow)
        bar->setValue(bar->maximum());
    else // the rows in view stay where they are while older rows leave above them
        bar->setValue(std::max(0, offset - qRound(sync.dropped * rowHeight())));
    _adjusting = false;
}

void AppLogs::resizeEvent(QResizeEvent *event)
{
    const bool follow = _follow;
    // A new size changes the bar's range and may clamp its value; without the flag that could
    // switch following on or off.
    _adjusting = true;
    QListView::resizeEvent(event);
    if (follow)
        scrollToBottom();
    _adjusting = false;
}

void AppLogs::setTheme(UiThemePtr theme)
{
    _entry->setTheme(std::move(theme));
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void AppLogs::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Validity comes first: outside the rows the index has row -1, which event() would use
    // unchecked.
    const bool clickable = index.isValid() && !std::holds_alternative<std::monostate>(_entry->partAt(
                                                  _model->event(index.row()), event->position().x()));
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void AppLogs::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // The time toggles the format for the whole list; a tag is appended even when already
        // picked, so picking net twice leaves two entries.
        const auto part = _entry->partAt(_model->event(index.row()), event->position().x());
        if (std::holds_alternative<AppLogEntry::TimePart>(part))
            _dateFormat.add(_dateFormat.value() == AppDateFormat::time ? AppDateFormat::dateTimeFull
                                                                       : AppDateFormat::time);
        else if (const auto *tag = std::get_if<AppLogEntry::TagPart>(&part))
            _tags.add(_tags.value() + QStringList{tag->tag});
    }
    QListView::mouseReleaseEvent(event);
}
