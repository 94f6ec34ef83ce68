/*
 * Checks the bounded readers against real files, pipes, links and directories in a temporary
 * folder. readFile() takes what a user names and follows links, readDescriptor() reads an open
 * pipe, and readOwnFile() accepts regular files only. A refusal is an UnreadableInput whose text
 * gives the reason, and the tests compare that text exactly.
 */
#include "util/files/bounded_input.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

using testing::HasSubstr;

class BoundedInputTest : public testing::Test {
protected:
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    QByteArray nativePath(const char *name) const { return QFile::encodeName(path(name)); }

    QString write(const char *name, const QByteArray &content) const
    {
        QFile file(path(name));
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and would not
        // compile here.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // Gives the reason for a refusal, or "<read>" when the file was read, so that an unexpected
    // success shows up as a mismatch.
    std::string refusal(const QString &target, qint64 maxBytes = bounded_input::maxInputBytes) const
    {
        try {
            bounded_input::readFile(target, maxBytes);
        } catch (const bounded_input::UnreadableInput &error) {
            return error.what();
        }
        return "<read>";
    }

    // Each test gets a new folder, removed with everything in it when the test ends.
    QTemporaryDir folder;
};

TEST_F(BoundedInputTest, OnlyRegularFilesAndPipesAreReadAndEverythingElseIsRefusedAtOnce)
{
    // The pipe has no writer. A plain blocking open would wait for one and hang the test, so the
    // refusal has to come at once.
    ASSERT_EQ(::mkfifo(nativePath("fifo").constData(), 0600), 0);
    // The two links point at each other, and the target of the dangling one is not created.
    ASSERT_EQ(::symlink(nativePath("loop-b").constData(), nativePath("loop-a").constData()), 0);
    ASSERT_EQ(::symlink(nativePath("loop-a").constData(), nativePath("loop-b").constData()), 0);
    ASSERT_EQ(::symlink(nativePath("gone").constData(), nativePath("dangling").constData()), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder")));

    const std::pair<QString, const char *> cases[] = {
        {path("fifo"), "no program writes to the pipe"},
        {path("loop-a"), "it is a link that loops"},
        {path("dangling"), "it is a link that points nowhere"},
        {path("missing"), "No such file or directory"},
        {path("folder"), "it is a directory"},
        {QStringLiteral("/dev/zero"), "it is a device, not a file"},
    };
    for (const auto &[target, expected] : cases)
        EXPECT_EQ(refusal(target), expected) << target.toStdString();
    // Nothing was replaced on the way.
    EXPECT_TRUE(QFileInfo(path("dangling")).isSymLink());
    // Asks about the name itself and not what it leads to, so broken and looping links count as
    // present.
    EXPECT_TRUE(bounded_input::anythingAt(path("dangling")));
    EXPECT_TRUE(bounded_input::anythingAt(path("loop-a")));
    EXPECT_FALSE(bounded_input::anythingAt(path("missing")));
}

TEST_F(BoundedInputTest, AFileOrAPipeIsReadUpToItsBound)
{
    EXPECT_EQ(bounded_input::readFile(write("small", "10.0.0.1-5\n")), "10.0.0.1-5\n");
    // The bound is inclusive: 16 bytes pass a limit of 16.
    EXPECT_EQ(bounded_input::readFile(write("exact", QByteArray(16, 'x')), 16).size(), 16);
    EXPECT_EQ(refusal(write("large", QByteArray(17 * 1024 * 1024, 'x'))), "it is larger than 16 MiB");

    // A pipe whose writer has written is read to its end, within the same bound.
    for (const auto &[content, maxBytes, expected] :
         {std::tuple{QByteArray("through the pipe"), 1024, "through the pipe"},
          std::tuple{QByteArray(4096, 'p'), 1024, "<refused>"}}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // Nobody reads yet, so the content must fit the pipe's buffer or this call would block.
        // The write end is closed next, because a reader sees the end of a pipe only once no
        // writer is left.
        ASSERT_EQ(::write(ends[1], content.constData(), content.size()), content.size());
        ::close(ends[1]);
        // Keeps this value when the read throws, which is what the 4096-byte case expects under
        // its limit of 1024.
        QByteArray read = "<refused>";
        try {
            read = bounded_input::readDescriptor(ends[0], maxBytes);
        } catch (const bounded_input::UnreadableInput &error) {
            EXPECT_STREQ(error.what(), "it is larger than 1024 bytes");
        }
        ::close(ends[0]);
        EXPECT_EQ(read, expected);
    }
}

TEST_F(BoundedInputTest, TheProgramsOwnFilesAreRegularFilesReachedWithoutALink)
{
    const QString file = write("own.json", "{}");
    ASSERT_EQ(::mkfifo(nativePath("fifo").constData(), 0600), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), nativePath("link").constData()), 0);
    // A link to itself. Here it is reported as a link, not as a loop, because own files are
    // refused at the link without following it; even the link to the readable own.json is turned
    // down.
    ASSERT_EQ(::symlink(nativePath("loop").constData(), nativePath("loop").constData()), 0);

    EXPECT_EQ(bounded_input::readOwnFile(file), "{}");
    const std::pair<QString, const char *> cases[] = {
        {path("fifo"), "it is a pipe, not a file"},     {path("link"), "it is a link, not a file"},
        {path("loop"), "it is a link, not a file"},     {folder.path(), "it is a directory"},
        {path("missing"), "No such file or directory"},
    };
    for (const auto &[target, expected] : cases) {
        try {
            bounded_input::readOwnFile(target);
            ADD_FAILURE() << target.toStdString() << " was read";
        } catch (const bounded_input::UnreadableInput &error) {
            EXPECT_STREQ(error.what(), expected) << target.toStdString();
        }
    }
}

} // namespace
