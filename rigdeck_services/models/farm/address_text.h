#pragma once

#include "models/farm/ip_address_range.h"

#include <QList>
#include <QString>

// The address ranges written in free text (an address list, a note, a pasted line), and the
// pieces of it that look like addresses but read as no range.
//
// A piece is a run of numbers joined by ".", ":", "-", "~" or "/"; one with fewer than three
// dots holds no address (a date, a time, a version) and is passed over like the words around
// it. Every other piece is a range in our notation or Foreman's, or it is unreadable: a
// notation neither knows ("10.0.0.0/24", "10.0.0.1:80:90"), or a range that is not valid
// ("10.0.0.9-1", "10.0.0.256"). An unreadable piece is never read as something else, such as
// the part of it that would make an address.
namespace address_text {

struct Unreadable {
    int line;       // 1-based
    QString text;   // the piece as written
    QString reason; // a translation key ("validation.farm.ip_range_reverse", …)
};

struct Reading {
    QList<IpAddressRange> ranges;
    // The first `keptUnreadable` unreadable pieces, in the text's order; a text of any size
    // keeps no more.
    QList<Unreadable> unreadable;
    qsizetype unreadableCount = 0;
};

inline constexpr qsizetype keptUnreadable = 20;

// The ranges found, in the text's order and with their duplicates.
Reading read(const QString &text);

} // namespace address_text
