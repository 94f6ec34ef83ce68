#pragma once

#include "models/farm/farm.h"

#include <QList>
#include <QStringList>

// Network groups read from files: our own export (one group or a list), or the address ranges
// written anywhere in a text, collected into one group named after the file.
namespace group_files {

// A part of a file that was not read: where it stands and why.
struct Unreadable {
    // A line of a text, 1-based; 0 in an export.
    int line = 0;
    // A group of an export and a range of that group, 1-based; range 0 for the group as a whole.
    int group = 0;
    int range = 0;
    // The piece of text, or the group's name.
    QString text;
    // A translation key.
    QString reason;
};

struct FileContent {
    QList<Farm> groups;
    // The first address_text::keptUnreadable of them, in the file's order.
    QList<Unreadable> unreadable;
    qsizetype unreadableCount = 0;
};

// Throws bounded_json::LimitExceeded for JSON over the reader's limits; text that is not UTF-8
// gives no group.
//
// JSON that holds groups of our export is read as one: a group that does not read is named
// and left out, never read again as a text (the addresses stored in it would make other
// ranges). Other JSON is a text like any.
FileContent parseFileContent(const QByteArray &content, const QString &fileName);
// The groups of the file at `path` (regular files and pipes, within the input bound). Throws
// bounded_input::UnreadableInput and what parseFileContent throws.
FileContent readFile(const QString &path);

} // namespace group_files
