#pragma once

#include "models/farm/ip_address_range.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

// How address text is read, wherever a user writes it: the command line's words, an address
// list or a note imported as text, a paste into a range row, and the address a range row's boxes
// spell. Every range in it is in our notation or Foreman's, written as one word; whatever looks
// like an address but is not such a word is named as unreadable, never read as something else
// (the part of it that would make an address, or two single addresses).
//
// A word is a run of characters other than blanks, ',' and ';'. It holds an address when it has
// three dots between digits: one with fewer is a date, a time, a version or a word. A word that
// holds an address is a range as a whole or it is unreadable: a notation neither knows
// ("10.0.0.0/24", "10.0.0.1:80:90", "10.0.0.1–10.0.0.5", "10.0.0.1..10.0.0.5", "http://10.0.0.1/",
// "a10.0.0.1", "10.0.0.1-"), a range that is not valid ("10.0.0.9-1", "10.0.0.256"), or a port
// 0, on which no device can be reached. A range written over several words, its ends apart from
// a "-" (or "~", a dash, "..", "to") between them ("10.0.0.1 - 10.0.0.5", "10.0.0.1 to 5",
// "10.0.0.1 -5"), is unreadable as a whole: it might mean the range or its ends alone.
namespace address_text {

struct Unreadable {
    int line;       // 1-based; 0 for the command line's words
    QString text;   // the word (or the words) as written
    QString reason; // a translation key ("validation.farm.ip_range_reverse", …)
};

struct Reading {
    QList<IpAddressRange> ranges;
    // The first `keptUnreadable` unreadable words, in the text's order; a text of any size
    // keeps no more.
    QList<Unreadable> unreadable;
    qsizetype unreadableCount = 0;
};

inline constexpr qsizetype keptUnreadable = 20;

// Free text (a file, standard input, a paste): the words that hold no address are prose and
// are passed over, as are the brackets, quotes and the closing '.', ':', '!' or '?' of a
// sentence around a range ("(10.0.0.1-5).").
Reading read(const QString &text);
// The command line's words: every word is a range, or it is named as unreadable.
Reading readWords(const QString &words);

// One word, whole: the range it writes, or why it writes none (a translation key).
std::variant<IpAddressRange, QString> readRange(const QString &word);
// One word that names one device (a range of one address); none for any other.
std::optional<DeviceIpAddress> readAddress(const QString &word);

} // namespace address_text
