/*
 * Scans the whole list for one header, so repeated entries all come back and a missing name gives
 * an empty list.
 */
#include "device_api/http_client/http_headers.h"

QList<QByteArray> headerValues(const HttpHeaders &headers, QByteArrayView name)
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            values << value;
    return values;
}
