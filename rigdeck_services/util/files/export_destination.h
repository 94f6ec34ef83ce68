#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <memory>
#include <stdexcept>

// Where an export the user names is written, without replacing anything that is not a file:
//
// - nothing there, or a regular file: a new file, owner-only, written under a temporary name
//   and put in place once whole (a file that stood there is replaced);
// - a pipe (FIFO) or a character device (a terminal, the null device): written into as a
//   stream, left as it is; a pipe that no program opens for reading within
//   `readerWaitSeconds` is refused;
// - a link: to a regular file, that file is rewritten in place and made owner-only (the link
//   stays); to a pipe or a character device, a stream as above ("/dev/stdout" is one); to
//   nothing, to a folder or in a loop, refused;
// - anything else (a folder, a block device, a socket): refused.
class ExportDestination {
public:
    enum class Kind { file, linkedFile, pipe, device };

    // Why a destination is not written; `what()` is a sentence fragment ("it is a folder").
    class Unwritable : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr int readerWaitSeconds = 10;

    // Opens `path`. Throws Unwritable.
    explicit ExportDestination(const QString &path);
    ~ExportDestination();
    ExportDestination(const ExportDestination &) = delete;
    ExportDestination &operator=(const ExportDestination &) = delete;

    Kind kind() const { return _kind; }
    // The file a link points to (Kind::linkedFile), as the link names it.
    const QString &linkTarget() const { return _linkTarget; }

    // Throws Unwritable.
    void write(const QByteArray &bytes);
    // Puts a new file in place, or closes what was written into. Throws Unwritable.
    void finish();

private:
    void openFile(const QString &path);
    void openThroughLink(const QByteArray &name, const QString &path);
    void openStream(const QByteArray &name, unsigned mode);

    Kind _kind = Kind::file;
    QString _linkTarget;
    std::unique_ptr<QSaveFile> _file;
    int _descriptor = -1;
};
