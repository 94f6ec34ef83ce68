#pragma once

#include "util/json/json.h"

#include <QString>
#include <optional>

// Where one data file is read from and written to.
struct DataFileLocation {
    QString path;                     // the file in the data folder
    std::optional<QString> olderPath; // beside the executable, read while `path` is missing
    bool ownerOnly = false;           // written readable by its owner alone
};

// The blocking file work of the data files. Runs on a worker thread; prints its notes to
// the standard output because no logger exists there.
class DataFileAccess {
public:
    // The file's JSON object, read from its backup when the file does not parse; an empty
    // object when the file holds another kind of JSON value; absent when there is no file
    // or neither the file nor its backup can be read. A data file that cannot be read and
    // has no usable backup is renamed to "<name>.broken-<time>" so that the next save does
    // not destroy what the user may still recover from it.
    static std::optional<Json> read(const DataFileLocation &location);

    // Writes `content` indented by four blanks through a temporary file that replaces the
    // data file only when complete, then refreshes the backup from the file just written.
    // Returns the error text of a failed write; a failed backup is only printed.
    static std::optional<QString> write(const DataFileLocation &location, const Json &content);

    // Writes `content`, which parsed but which its service could not read, beside the data
    // file under the name an unreadable file is moved to, so that the next save does not
    // destroy it. Returns the error text of a failed write.
    static std::optional<QString> keepAside(const DataFileLocation &location, const Json &content);

    static QString backupPath(const QString &path) { return path + QStringLiteral(".bak"); }
};
