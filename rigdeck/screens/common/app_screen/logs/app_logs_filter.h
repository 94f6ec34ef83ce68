#pragma once

#include "models/settings/log_level.h"
#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

// The filter bar of the logs panel: the lowest level shown, picked among All … Fatal, and the
// tags picked from the lines, each removable.
class AppLogsFilter : public UiThemedWidget {
    Q_OBJECT

public:
    AppLogsFilter(StreamSubject<LogLevel> &level, StreamSubject<QStringList> &tags,
                  QWidget *parent = nullptr);

    // The levels offered, in order.
    static const std::array<LogLevel, 7> &levels();
    // "All", "Trace", …
    static QString levelLabel(LogLevel level);

protected:
    void themeChanged() override;

private:
    void rebuild();

    StreamSubject<LogLevel> &_level;
    StreamSubject<QStringList> &_tags;
    Subscription _levelSubscription;
    Subscription _tagsSubscription;
};
