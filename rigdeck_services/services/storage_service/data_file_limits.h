#pragma once

#include "util/json/json.h"

#include <QString>
#include <cstddef>
#include <optional>

// What keeps a document from reading back as a data file: the data files' reader takes at most
// 16 MiB of text, 250,000 values and 512 levels of nesting (bounded_input, bounded_json). A data
// file is written only when its document is within them, so that the next start reads it.
struct DataFileExcess {
    enum class Kind { size, values, depth };

    Kind kind;
    std::size_t limit;

    // The key of the kind in the texts for the user: "too_large", "too_many_values", "too_deep".
    QString key() const;
    // The limit as the texts for the user show it: "16 MiB", "250000", "512".
    QString limitText() const;
    // In English, for the log: "would be larger than 16 MiB".
    QString text() const;
};

// Why `document`, written as a data file (indented by four blanks), would not read back;
// nothing when it would. Counts the values first and stops at the first one past the limit, so
// that a document far over it costs no more than the limit.
std::optional<DataFileExcess> dataFileExcessOf(const Json &document);
