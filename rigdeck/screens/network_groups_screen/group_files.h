#pragma once

#include "models/farm/farm.h"

#include <QList>
#include <QStringList>

// Network groups read from files: our own export (one group or a list), or the address ranges
// written anywhere in a text, collected into one group named after the file.
namespace group_files {

// Throws bounded_json::LimitExceeded for JSON over the reader's limits.
QList<Farm> parseFileContent(const QByteArray &content, const QString &fileName);
// The groups of every readable file, file after file; a file that cannot be read gives none,
// and a warning on the `ui` logger.
QList<Farm> readFiles(const QStringList &paths);

} // namespace group_files
