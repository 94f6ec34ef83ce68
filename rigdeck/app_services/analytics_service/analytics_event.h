#pragma once

#include "util/json/json.h"

#include <QDateTime>
#include <QString>

// One usage event: a name and its parameters (numbers, texts, booleans). Making an event
// stamps "timestamp_micros" into its parameters.
class AnalyticsEvent {
public:
    AnalyticsEvent(QString name, Json params = Json::object(),
                   const QDateTime &now = QDateTime::currentDateTimeUtc());

    // The same name with `params` over the old ones, stamped anew.
    AnalyticsEvent copyWith(const Json &params, const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    const QString &name() const { return _name; }
    const Json &params() const { return _params; }
    // {"name": name, "params": params}.
    Json toJson() const;

private:
    QString _name;
    Json _params;
};
