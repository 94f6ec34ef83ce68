#pragma once

#include "services/storage_service/data_file_limits.h"
#include "util/json/json.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// Where one data file is read from and written to.
struct DataFileLocation {
    QString path;                     // the file in the data folder
    std::optional<QString> olderPath; // beside the executable, read while `path` is missing
};

// What reading one data file found.
struct DataFileReading {
    // The file's JSON object, or its backup's; absent when there is no file or neither it nor
    // its backup could be read.
    std::optional<Json> content;
    // Why the file could not be read; empty when it was read or is missing.
    std::exception_ptr failure;
    // The unreadable files of the data folder, under the names they were moved to.
    QStringList keptAside;
    // The content is the backup's, written back as the data file.
    bool restored = false;
    // The unreadable data file could not be moved aside: it must be before the file is written.
    bool leftInPlace = false;
};

// Why a data file was not written, in the terms a user can act on.
struct DataFileFailure {
    enum class Kind {
        readOnly, // the data folder is on a read-only file system
        full,     // no space left, or over the user's quota
        denied,   // the data folder may not be written
        noFolder, // the data folder cannot be made (a file stands in its place)
        overLimit,
        notRead, // the start did not read the file in time: it is left as it is
        other,
    };

    Kind kind;
    // In English, for the log: what failed and the system's reason.
    QString text;
    // Of `overLimit`: the limit the document is past.
    std::optional<DataFileExcess> excess;
};

// What a piece of file work did: its failure, and where it kept a file aside.
struct DataFileOutcome {
    std::optional<DataFileFailure> failure;
    std::optional<QString> keptAs;
};

// The blocking file work of the data files; runs on a worker thread. Everything it writes is
// for its owner alone: the data folder, the files, their backups and the copies kept aside.
// It prints the notes the storage has always printed, on standard error; its findings
// go back to the caller, which logs them.
class DataFileAccess {
public:
    // Reads the file's JSON object (only a regular file, never through a link, within the
    // bounds of the JSON reader). A data file that cannot be read, is no JSON or holds another
    // kind of value is moved aside to "<name>.broken-<time>" so that no later save destroys
    // it, and its backup stands in for it: written back as the file, so that the next start
    // finds it too. A backup that cannot be read either is moved aside as well. The file
    // beside the executable is read the same way but never moved or written.
    static DataFileReading read(const DataFileLocation &location);

    // Writes `content` indented by four blanks through a temporary file that replaces the
    // data file only when it is completely on disk, then refreshes the backup from the file
    // just written. Content that would not read back (over the reader's limits) is not
    // written. A failed backup is only printed.
    static DataFileOutcome write(const DataFileLocation &location, const Json &content);

    // Writes `content`, which parsed but which its service could not read, beside the data
    // file under the name an unreadable file is moved to, so that the next save does not
    // destroy it.
    static DataFileOutcome keepAside(const DataFileLocation &location, const Json &content);

    // Moves whatever stands at the data file's path aside under that name; nothing to do
    // when nothing stands there.
    static DataFileOutcome moveAside(const DataFileLocation &location);

    static QString backupPath(const QString &path) { return path + QStringLiteral(".bak"); }
    // The path a copy kept aside was moved or written from.
    static QString keptFrom(const QString &copy);
};
