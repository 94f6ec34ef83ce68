/*
 * Collects the widest measured width per key and publishes the map of them. Measurements go into
 * _widths at once but reach minWidthMap through a delayed publish, so rows that are measured
 * together cause one new layout. A reset skips the delay.
 */
#include "screens/common/rows_list/app_rows_list_column_widths.h"

#include "app_dto/ui_dialog_constants/device_columns_configuration.h"
#include "app_infrastructure/localization/translator.h"

QString AppRowsListColumnWidths::getMapKey(const QString &languageCode, const QString &part)
{
    return languageCode + QStringLiteral("-col") + part;
}

QString AppRowsListColumnWidths::getMapHeaderKey()
{
    return getMapKey(Translator::instance().language(), QStringLiteral("header"));
}

QString AppRowsListColumnWidths::getMapFooterKey()
{
    return getMapKey(Translator::instance().language(), QStringLiteral("footer"));
}

AppRowsListColumnWidths::AppRowsListColumnWidths(std::shared_ptr<AppClock> clock,
                                                 DeviceColumnsConfiguration *columns, QObject *parent)
    : QObject(parent), _clock(std::move(clock))
{
    if (columns)
        connect(columns, &AppChangeNotifier::changed, this, &AppRowsListColumnWidths::resetHeaders);
}

AppRowsListColumnWidths::~AppRowsListColumnWidths()
{
    // The timer's callback captures this, so it goes before the stream is closed.
    _pending.reset();
    _minWidthMap.close();
}

double AppRowsListColumnWidths::published(const QString &key) const
{
    const auto found = _minWidthMap.value().find(key);
    return found == _minWidthMap.value().end() ? 0 : found->second;
}

void AppRowsListColumnWidths::onColumnMeasurementCompleted(const QString &field, double width)
{
    // A new key starts at 0 here, so a width of 0 is not published.
    auto &stored = _widths[field];
    if (width <= stored)
        return;
    stored = width;
    if (_publishPending)
        return;
    _publishPending = true;
    // A timer that has fired is replaced here, never dropped while it calls.
    _pending = _clock->callAfter(republishDelay, [this] {
        _publishPending = false;
        publish();
    });
}

void AppRowsListColumnWidths::resetHeaders()
{
    // Keys of other languages stay, and their widths apply again when the language is switched
    // back.
    _widths.erase(getMapHeaderKey());
    _widths.erase(getMapFooterKey());
    publish();
}

void AppRowsListColumnWidths::publish()
{
    _minWidthMap.add(_widths);
}
