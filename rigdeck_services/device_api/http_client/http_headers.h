#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

// Header fields in order, names in the case they are sent or were received with. A header
// that occurs several times keeps one entry per occurrence.
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Every value of the header `name`, compared without regard to case, in order.
QList<QByteArray> headerValues(const HttpHeaders &headers, QByteArrayView name);
