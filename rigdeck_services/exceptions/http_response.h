#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A device's HTTP reply as the client received it: what the error conversions and the
// reply decoding need, free of the network classes so they stay pure.
struct HttpResponse {
    std::optional<int> statusCode; // absent when no status line was read
    QString statusMessage;
    QList<QPair<QByteArray, QByteArray>> headers; // as received, names in their own case
    QByteArray body;

    // The first value of the header `name`, compared without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return std::nullopt;
    }
};
