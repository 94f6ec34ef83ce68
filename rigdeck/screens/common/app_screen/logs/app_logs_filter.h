#pragma once

#include "runtime/logging/log_level.h"
#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <array>
#include <optional>
#include <vector>

class QHBoxLayout;
class UiTag;

// The filter bar of the logs panel: the lowest level shown, picked among All … Fatal, and the
// tags picked from the lines, each removable. The level tags stay and show the choice; a picked
// tag's chip comes and goes with it, the others stay.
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
    void showLevel(LogLevel selected);
    void showTags(const QStringList &tags);

    StreamSubject<LogLevel> &_level;
    StreamSubject<QStringList> &_tags;
    QHBoxLayout *_row;
    std::array<UiTag *, 7> _levelTags{};
    std::optional<LogLevel> _shownLevel;
    QWidget *_tagsDivider;
    std::vector<UiTag *> _tagChips;
    Subscription _levelSubscription;
    Subscription _tagsSubscription;
};
