#pragma once

#include "app_dto/app_date_format.h"
#include "screens/common/app_screen/logs/app_logs_model.h"
#include "theme/ui_theme.h"
#include "util/streams/stream_subject.h"

#include <QListView>
#include <QTimer>

class AppLogEntry;

// The live lines of the memory log, filtered by the panel's level and tags, newest at the
// bottom. Scrolled to the end it follows new lines; scrolled up it keeps the lines in view in
// place while the oldest leave the ring. It brings itself up to date at most once a frame.
class AppLogs : public QListView {
    Q_OBJECT

public:
    using RingSource = std::function<std::shared_ptr<AppMemoryLogOutput>()>;

    // Without a source the ring is the logging service's.
    AppLogs(UiThemePtr theme, StreamSubject<LogLevel> &level, StreamSubject<QStringList> &tags,
            RingSource source = {}, QWidget *parent = nullptr);

    void setTheme(UiThemePtr theme);

    static constexpr std::chrono::milliseconds frame{16};

    AppLogsModel *logsModel() const { return _model; }
    StreamSubject<AppDateFormat> &dateFormatSubject() { return _dateFormat; }
    bool followsEnd() const;
    // Brings the lines up to date now (what the frame timer does).
    void syncNow();
    double rowHeight() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleSync();
    void attachRing();

    StreamSubject<QStringList> &_tags;
    RingSource _source;
    AppLogsModel *_model;
    AppLogEntry *_entry;
    StreamSubject<AppDateFormat> _dateFormat{AppDateFormat::time};
    QTimer _frameTimer;
    QTimer _ringCheck;
    Subscription _levelSubscription;
    Subscription _tagsSubscription;
    Subscription _ringSubscription;
    Subscription _formatSubscription;
    LogLevel _level = LogLevel::all;
    bool _follow = true;
    bool _adjusting = false; // scrolling done by the list itself
};
