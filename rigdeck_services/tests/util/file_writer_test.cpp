// The one writer of the files written for a user or a device, against real files in a folder of
// the test's own: what each writer does with a file, a link, a pipe, a device, a folder or a
// socket at its name, and with a disk that fills midway.

#include "scratch_mount.h"
#include "util/files/file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Rules = FileWriter::Rules;

const QByteArray written = "the new content";
const QByteArray targetContent = "what the link's file held";

// A folder holding one of everything a writer may meet at its name.
class Standings {
public:
    // The link targets are relative, so they resolve inside this folder. "link-to-link" reaches
    // "target" in two steps, nothing is ever made at "gone", and the two loop links point at each
    // other, so following either has no end.
    Standings()
    {
        put("file", "what the file held");
        put("target", targetContent);
        link("target", "link");
        link("link", "link-to-link");
        link("gone", "dangling");
        link("loop-b", "loop-a");
        link("loop-a", "loop-b");
        EXPECT_EQ(::mkfifo(native("fifo").constData(), 0644), 0);
        // Held open for reading, the pipe takes a small write at once; what it got is read later.
        _reader = ::open(native("fifo").constData(), O_RDWR | O_NONBLOCK);
        // A failure is remembered and not reported, since making a device node takes privileges a
        // test run may lack; the cases at "null" are then skipped.
        _hasDevice = ::mknod(native("null").constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
        EXPECT_TRUE(QDir(_folder.path()).mkdir(QStringLiteral("folder")));
        sockaddr_un address{.sun_family = AF_UNIX};
        // The initializer has zeroed the rest of the address, so copying at most one byte less
        // than the array leaves the path terminated.
        std::strncpy(address.sun_path, native("socket").constData(), sizeof address.sun_path - 1);
        _socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Binding is what makes the socket appear as an entry in the folder; nothing ever connects
        // to it.
        EXPECT_EQ(::bind(_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    }
    ~Standings()
    {
        ::close(_reader);
        ::close(_socket);
    }

    QString path(const QString &name) const { return _folder.filePath(name); }
    QByteArray native(const QString &name) const { return QFile::encodeName(path(name)); }
    bool hasDevice() const { return _hasDevice; }

    // Uses lstat, so a link is reported as a link and not as what it ends at. A missing name gives
    // 0, which is no file type.
    mode_t kind(const QString &name) const
    {
        struct stat info { };
        return ::lstat(native(name).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    }
    mode_t permissions(const QString &name) const
    {
        struct stat info { };
        return ::lstat(native(name).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // Tells a replaced file from a rewritten one: writing into a file keeps its inode, while
    // putting another file at the name brings a different one.
    ino_t inode(const QString &name) const
    {
        struct stat info { };
        return ::lstat(native(name).constData(), &info) == 0 ? info.st_ino : 0;
    }
    // Unlike the lstat helpers above, this follows links, so the file type has to be checked as
    // well to know whose content was read. A file that cannot be opened reads as empty.
    QByteArray content(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Takes out all that the pipe holds, so a second call gives only what came since. The loop
    // ends when read fails on the empty pipe, which needs the descriptor to be non-blocking: being
    // open for writing too, it keeps the pipe from ever reporting its end.
    QByteArray piped() const
    {
        QByteArray bytes;
        char buffer[4096];
        for (ssize_t count; (count = ::read(_reader, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, count);
        return bytes;
    }
    QStringList entries() const
    {
        // QDir::System is needed for pipes, sockets, devices and links to nothing to be listed;
        // without it they would be missing from the comparison of entries.
        return QDir(_folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    void put(const char *name, const QByteArray &content)
    {
        QFile file(path(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        // Mode 0604 on purpose: the writer's files are expected at 0600, so a mode carried over
        // from the old file would show.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    void link(const char *target, const char *name)
    {
        EXPECT_EQ(::symlink(target, native(QString::fromLatin1(name)).constData()), 0);
    }

    // Removed with its content when this member is destroyed, which is after the destructor's body
    // has closed the pipe and the socket.
    QTemporaryDir _folder;
    int _reader = -1;
    int _socket = -1;
    bool _hasDevice = false;
};

// What a write did to the name.
enum class Outcome {
    file,       // a regular file of the owner's alone holds the new content
    linkedFile, // the link stays; the file it ends at was replaced by one holding the new content
    stream,     // written into; the pipe or device stays what it was
    refused,    // nothing changed; the reason is told
};

// One row of the table: which rules meet which entry of Standings, and what must come of it. The
// writer's name serves only to label a failure.
struct Case {
    const char *writer;
    Rules rules;
    const char *name;
    Outcome outcome;
    const char *reason = ""; // of a refusal, its beginning
};

// Read by rules: userNamed follows a link to an existing file and writes into pipes and devices.
// inChosenFolder replaces a plain file but refuses links, pipes and devices. ownFile puts a
// regular file in place of whatever is listed for it, links included, without touching what a link
// ends at. newFile refuses every name that is taken. The name "new" is the one that Standings does
// not make.
const Case cases[] = {
    {"userNamed", FileWriter::userNamed, "new", Outcome::file},
    {"userNamed", FileWriter::userNamed, "file", Outcome::file},
    {"userNamed", FileWriter::userNamed, "link", Outcome::linkedFile},
    {"userNamed", FileWriter::userNamed, "link-to-link", Outcome::linkedFile},
    {"userNamed", FileWriter::userNamed, "dangling", Outcome::refused, "it is a link to "},
    {"userNamed", FileWriter::userNamed, "loop-a", Outcome::refused, "it is a link that loops"},
    {"userNamed", FileWriter::userNamed, "fifo", Outcome::stream},
    {"userNamed", FileWriter::userNamed, "null", Outcome::stream},
    {"userNamed", FileWriter::userNamed, "folder", Outcome::refused, "it is a folder"},
    {"userNamed", FileWriter::userNamed, "socket", Outcome::refused, "it is a socket"},
    {"inChosenFolder", FileWriter::inChosenFolder, "new", Outcome::file},
    {"inChosenFolder", FileWriter::inChosenFolder, "file", Outcome::file},
    {"inChosenFolder", FileWriter::inChosenFolder, "link", Outcome::refused, "it is a link to "},
    {"inChosenFolder", FileWriter::inChosenFolder, "dangling", Outcome::refused, "it is a link to "},
    {"inChosenFolder", FileWriter::inChosenFolder, "fifo", Outcome::refused, "it is a named pipe"},
    {"inChosenFolder", FileWriter::inChosenFolder, "null", Outcome::refused, "it is a character device"},
    {"inChosenFolder", FileWriter::inChosenFolder, "folder", Outcome::refused, "it is a folder"},
    {"ownFile", FileWriter::ownFile, "file", Outcome::file},
    {"ownFile", FileWriter::ownFile, "link", Outcome::file},
    {"ownFile", FileWriter::ownFile, "dangling", Outcome::file},
    {"ownFile", FileWriter::ownFile, "fifo", Outcome::file},
    {"ownFile", FileWriter::ownFile, "null", Outcome::file},
    {"ownFile", FileWriter::ownFile, "socket", Outcome::file},
    {"newFile", FileWriter::newFile, "new", Outcome::file},
    {"newFile", FileWriter::newFile, "file", Outcome::refused, "a file stands there already"},
    {"newFile", FileWriter::newFile, "link", Outcome::refused, "it is a link to "},
    {"newFile", FileWriter::newFile, "dangling", Outcome::refused, "it is a link to "},
    {"newFile", FileWriter::newFile, "fifo", Outcome::refused, "it is a named pipe"},
};

TEST(FileWriterTest, EachWriterDoesWithWhatStandsAtItsNameWhatItsRulesSay)
{
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(std::string(c.writer) + " at " + c.name);
        // Made afresh for each case, since a write changes what stands there.
        Standings folder;
        if (name == QLatin1String("null") && !folder.hasDevice()) {
            std::puts("skipped: making a device node needs root");
            continue;
        }
        const mode_t kindBefore = folder.kind(name);
        const ino_t targetBefore = folder.inode(QStringLiteral("target"));
        QStringList expectedEntries = folder.entries();
        // Only "new" is absent beforehand, and its case must add exactly that entry. In all other
        // cases the list has to stay the same.
        if (!expectedEntries.contains(name))
            expectedEntries.append(name);
        std::string reason;
        // Stays empty if the writer throws, so it cannot pass for a kind that was really reported.
        std::optional<FileWriter::Kind> kind;
        QString linkTarget;
        try {
            // Construction is inside the try as well, so a refusal counts the same whether it
            // comes on opening, writing or finishing.
            FileWriter writer(folder.path(name), c.rules);
            writer.write(written);
            writer.finish();
            kind = writer.kind();
            linkTarget = writer.linkTarget();
        } catch (const FileWriter::Unwritable &refusal) {
            reason = refusal.what();
        }
        // No temporary file is left, whatever happened.
        expectedEntries.sort();
        // Both lists are sorted the same way, because the added name was put at the end and
        // entryList has an order of its own.
        QStringList entries = folder.entries();
        entries.sort();
        EXPECT_EQ(entries, expectedEntries);
        switch (c.outcome) {
        case Outcome::file:
            ASSERT_EQ(reason, "");
            EXPECT_EQ(kind, FileWriter::Kind::file);
            // Checked along with the content, which alone would also match if a link had been left
            // here and written through.
            EXPECT_EQ(folder.kind(name), S_IFREG);
            EXPECT_EQ(folder.content(name), written);
            EXPECT_EQ(folder.permissions(name), 0600u);
            EXPECT_EQ(folder.content(QStringLiteral("target")), targetContent) << "never through a link";
            EXPECT_EQ(folder.piped(), QByteArray()) << "a pipe is never opened";
            break;
        case Outcome::linkedFile:
            ASSERT_EQ(reason, "");
            EXPECT_EQ(kind, FileWriter::Kind::linkedFile);
            EXPECT_EQ(folder.kind(name), S_IFLNK);
            // The writer reports the final file, also for "link-to-link", where the first step is
            // only another link. The canonical path is used because the temporary folder may
            // itself be reached through a link.
            EXPECT_EQ(linkTarget, QFileInfo(folder.path(QStringLiteral("target"))).canonicalFilePath());
            EXPECT_EQ(folder.content(QStringLiteral("target")), written);
            EXPECT_EQ(folder.permissions(QStringLiteral("target")), 0600u);
            EXPECT_NE(folder.inode(QStringLiteral("target")), targetBefore) << "replaced, not rewritten";
            break;
        case Outcome::stream:
            ASSERT_EQ(reason, "");
            EXPECT_EQ(folder.kind(name), kindBefore);
            // Only the pipe can be read back to see what was written; for the device, the kind has
            // to do.
            if (name == QLatin1String("fifo")) {
                EXPECT_EQ(kind, FileWriter::Kind::pipe);
                EXPECT_EQ(folder.piped(), written);
                EXPECT_EQ(folder.permissions(name), 0644u) << "its mode is not the writer's to change";
            } else {
                EXPECT_EQ(kind, FileWriter::Kind::device);
            }
            break;
        case Outcome::refused:
            // If nothing was thrown the reason is still empty, and this fails, because each
            // refused row names a beginning that is not empty.
            EXPECT_THAT(reason, testing::StartsWith(c.reason));
            EXPECT_EQ(folder.kind(name), kindBefore);
            EXPECT_EQ(folder.content(QStringLiteral("target")), targetContent);
            EXPECT_EQ(folder.piped(), QByteArray());
            break;
        }
    }
}

// A link names the file it ends at in its refusal too.
TEST(FileWriterTest, ARefusedLinkNamesWhereItPoints)
{
    Standings folder;
    try {
        FileWriter writer(folder.path(QStringLiteral("dangling")), FileWriter::userNamed);
        ADD_FAILURE() << "a link to nothing was written";
    } catch (const FileWriter::Unwritable &refusal) {
        // The link itself holds just the relative "gone"; the message gives the full path it leads
        // to.
        EXPECT_EQ(refusal.what(), "it is a link to " + folder.path(QStringLiteral("gone")).toStdString() +
                                      ", which does not exist");
    }
}

// A disk that fills midway: the write fails with the system's reason, the file that stood there
// (also one a followed link ends at) keeps every byte, and no temporary file is left.
TEST(FileWriterTest, AFullDiskFailsTheWriteAndLeavesTheFileAsItWas)
{
    QTemporaryDir outside;
    // The disk has 131,072 bytes and the kept file takes 90,000, leaving at most 41,072 for the
    // 200,000 that are to be written. The write therefore starts but cannot end.
    testing_support::ScratchMount disk(outside.filePath(QStringLiteral("disk")), 128 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString kept = QDir(disk.folder()).filePath(QStringLiteral("kept.json"));
    const QByteArray held(90'000, 'k');
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(held) == held.size());
    }
    // The link stands outside the small disk and leads into it, so this write runs out of space
    // only if the new content goes to the disk of the file the link ends at.
    const QString link = outside.filePath(QStringLiteral("latest.json"));
    ASSERT_EQ(::symlink(QFile::encodeName(kept).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray larger(200'000, 'n');
    for (const QString &name : {kept, link}) {
        SCOPED_TRACE(name.toStdString());
        try {
            FileWriter::writeWhole(name, FileWriter::userNamed, larger);
            ADD_FAILURE() << "written onto a full disk";
        } catch (const FileWriter::Unwritable &refusal) {
            EXPECT_STREQ(refusal.what(), "No space left on device");
            EXPECT_EQ(refusal.error(), ENOSPC);
        }
        // Both rounds look at the same file, since the link ends at it too. Its old bytes survive
        // only if the new content is gathered elsewhere before taking its place.
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), held);
        EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files), QStringList{QStringLiteral("kept.json")});
    }
}

// A reader that goes away is a failed write with its reason, never a signal that ends the program.
TEST(FileWriterTest, APipeWhoseReaderWentAwayFailsTheWrite)
{
    QTemporaryDir folder;
    const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // The reading end is opened first, and without blocking, as otherwise the open would wait for
    // a writer. With a reader present, the writer can then open its own end.
    int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FileWriter writer(QFile::decodeName(fifo), FileWriter::userNamed);
    // Small enough to stay in the pipe's buffer, so it succeeds though nobody has read it; the
    // failure to come is due to the closed reader alone.
    writer.write("first piece");
    ::close(reader);
    try {
        // The only reading end is closed by now, so the system answers this write with EPIPE even
        // though the buffer has room.
        writer.write("second piece");
        ADD_FAILURE() << "written into a pipe nobody reads";
    } catch (const FileWriter::Unwritable &refusal) {
        EXPECT_STREQ(refusal.what(), "Broken pipe");
        EXPECT_EQ(refusal.error(), EPIPE);
    }
}

} // namespace
