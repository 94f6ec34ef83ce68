#pragma once

#include "models/farm/farm.h"

#include <QList>
#include <QStringList>

// Network groups read from files: our own export (one group or a list), or the address ranges
// written anywhere in a text, collected into one group named after the file.
namespace group_files {

// Throws bounded_json::LimitExceeded for JSON over the reader's limits; text that is not UTF-8
// gives no group.
QList<Farm> parseFileContent(const QByteArray &content, const QString &fileName);
// The groups of the file at `path` (regular files and pipes, within the input bound). Throws
// bounded_input::UnreadableInput and what parseFileContent throws.
QList<Farm> readFile(const QString &path);

} // namespace group_files
