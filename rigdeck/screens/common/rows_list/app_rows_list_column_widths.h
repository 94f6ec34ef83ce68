#pragma once

#include "app_infrastructure/app_clock.h"
#include "util/streams/stream_subject.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <map>
#include <memory>

class DeviceColumnsConfiguration;

// The widths that line the header and footer cells of a rows list up: every row gives its
// header cell at least the widest header width measured in any row so far, and the same for
// footer cells. Widths only grow; the growth of a burst of measurements is published once, 25 ms
// after the first. They are kept per language (the cells' texts are translated): a change of the
// list's columns clears the current language's widths, which are then measured anew.
class AppRowsListColumnWidths : public QObject {
    Q_OBJECT

public:
    using WidthMap = std::map<QString, double>;

    static constexpr std::chrono::milliseconds republishDelay{25};

    // "en-colheader": the language code, "-col" and the part.
    static QString getMapKey(const QString &languageCode, const QString &part);
    // The keys of the current language.
    static QString getMapHeaderKey();
    static QString getMapFooterKey();

    // `columns`, when given, is the column list whose changes clear the widths.
    explicit AppRowsListColumnWidths(std::shared_ptr<AppClock> clock,
                                     DeviceColumnsConfiguration *columns = nullptr,
                                     QObject *parent = nullptr);
    ~AppRowsListColumnWidths() override;

    // The published widths, which the rows are laid out with.
    const StreamSubject<WidthMap> &minWidthMap() const { return _minWidthMap; }
    // The published width of a key; 0 without one.
    double published(const QString &key) const;

    // A row measured a cell wider than the published width: a larger width is kept and, unless
    // a publication is already pending, published 25 ms later.
    void onColumnMeasurementCompleted(const QString &field, double width);
    // Forgets the current language's widths and publishes at once.
    void resetHeaders();

private:
    void publish();

    std::shared_ptr<AppClock> _clock;
    WidthMap _widths;
    StreamSubject<WidthMap> _minWidthMap{WidthMap{}};
    std::unique_ptr<ClockTimer> _pending;
    bool _publishPending = false;
};
