#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>

// The one way the program writes a file for a user or a device: exports, diagnostic reports,
// the data files, the preference store, the command line's settings file. Whatever it writes is
// for its owner alone. A file is never emptied or written in place: a new file is written under
// a temporary name beside the one it replaces, synced to disk and renamed over it once whole,
// so that a write that fails (a full disk, a device that stops sending) leaves what stood there
// as it was and takes its temporary file away.
//
// What stands at the name decides the rest, as the writer's `Rules` say:
//
// | writer            | a regular file | a link                             | a pipe, a character device | anything else |
// |-------------------|----------------|------------------------------------|----------------------------|---------------|
// | `userNamed`       | replaced       | followed to the file it ends at    | written into as a stream   | refused       |
// | `inChosenFolder`  | replaced       | refused                            | refused                    | refused       |
// | `ownFile`         | replaced       | replaced itself, never followed    | replaced, never opened     | replaced      |
// | `newFile`         | refused        | refused                            | refused                    | refused       |
//
// A followed link is resolved to the file it finally names (through links to links); that file
// is replaced as a regular file is (its temporary file beside it), and a pipe or a character
// device at its end is a stream. A link to nothing or one that loops is refused. A pipe that no
// program opens for reading within `readerWaitSeconds` is refused. "Refused" throws `Unwritable`
// with the reason, and leaves what stands there untouched.
class FileWriter {
public:
    enum class Standing { replace, follow, stream, refuse };
    // What the writer does with each kind of thing at its name; nothing at all is always written.
    struct Rules {
        Standing file;
        Standing link;
        Standing stream;
        Standing other;
    };
    // A file at a path the user named (`cli export -e`, the window's exports).
    static constexpr Rules userNamed{Standing::replace, Standing::follow, Standing::stream, Standing::refuse};
    // A file the program names in a folder the user chose (diagnostic reports): whoever else may
    // write into the folder cannot have it written anywhere but there.
    static constexpr Rules inChosenFolder{Standing::replace, Standing::refuse, Standing::refuse,
                                          Standing::refuse};
    // A file of the program's own in its own folder (data files, the preference store).
    static constexpr Rules ownFile{Standing::replace, Standing::replace, Standing::replace,
                                   Standing::replace};
    // A file made only where nothing stands (the command line's settings file).
    static constexpr Rules newFile{Standing::refuse, Standing::refuse, Standing::refuse, Standing::refuse};

    // What the bytes go to.
    enum class Kind { file, linkedFile, pipe, device };

    // Why a file was not written; `what()` is a sentence fragment ("it is a folder", or the
    // system's reason, "No space left on device"), `error()` the system's error number, 0 when
    // the refusal is the writer's own.
    class Unwritable : public std::runtime_error {
    public:
        explicit Unwritable(const std::string &reason, int error = 0)
            : std::runtime_error(reason), _error(error)
        { }
        int error() const { return _error; }

    private:
        int _error;
    };

    static constexpr int readerWaitSeconds = 10;

    // Opens `path` under `rules`. Throws Unwritable.
    FileWriter(const QString &path, Rules rules);
    // Takes an unfinished temporary file away.
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    Kind kind() const { return _kind; }
    // The file a followed link ends at (Kind::linkedFile), as an absolute path.
    const QString &linkTarget() const { return _linkTarget; }

    // Throws Unwritable.
    void write(QByteArrayView bytes);
    // Puts the new file in place, or closes the stream. Throws Unwritable.
    void finish();

    // `bytes` written to `path` under `rules`, whole. Throws Unwritable.
    static void writeWhole(const QString &path, Rules rules, QByteArrayView bytes);

private:
    void openFileAt(const QByteArray &name);
    void openStream(const QByteArray &name, unsigned mode);
    void followLink(const QByteArray &name);
    void apply(Standing standing, const QByteArray &name, unsigned mode);

    Rules _rules;
    Kind _kind = Kind::file;
    QString _linkTarget;
    QByteArray _finalName;
    QByteArray _temporaryName;
    int _descriptor = -1;
};

// Writes all of `bytes` to `descriptor`, resuming after interruptions. A reader that went away
// is EPIPE, never a SIGPIPE that ends the program. False with errno set when a write failed.
bool writeAllTo(int descriptor, QByteArrayView bytes);
