/*
 * Keeps an event's parameters a JSON object with a fresh time stamp; copyWith() gets its stamp by
 * going through the constructor too.
 */
#include "app_services/analytics_service/analytics_event.h"

AnalyticsEvent::AnalyticsEvent(QString name, Json params, const QDateTime &now)
    : _name(std::move(name)), _params(params.is_object() ? std::move(params) : Json::object())
{
    // Set last, so it replaces a stamp carried over from older parameters.
    _params["timestamp_micros"] = now.toMSecsSinceEpoch() * 1000;
}

AnalyticsEvent AnalyticsEvent::copyWith(const Json &params, const QDateTime &now) const
{
    Json merged = _params;
    if (params.is_object())
        for (const auto &[key, value] : params.items())
            merged[key] = value;
    return AnalyticsEvent(_name, std::move(merged), now);
}

Json AnalyticsEvent::toJson() const
{
    return {{"name", _name}, {"params", _params}};
}
