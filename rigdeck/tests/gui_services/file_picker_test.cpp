/*
 * Runs the file picker with scripted dialogs in place of real ones: a test sets the answer a user
 * would give, awaits the save and then looks at what is on disk. The proposed name is cleaned
 * before the dialog gets it, and the text to save comes from a coroutine. A save returns the
 * chosen path, or nothing when the dialog was cancelled, and a failure reaches the caller as an
 * exception. The last test uses a real pipe, link and socket, since the kind of file at the chosen
 * path decides how it is written.
 */
#include "app_services/file_picker/safe_file_picker.h"
#include "scripted_file_dialogs.h"
#include "test_event_loop.h"

#include <QCoro/QCoroTimer>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testing_support::await;

namespace {

using ScriptedDialogs = testing_support::ScriptedFileDialogs;

class SafeFilePickerTest : public testing::Test {
protected:
    // The dialogs are set through a static method and would outlast the test, so TearDown takes
    // them out again.
    void SetUp() override { SafeFilePicker::setDialogs(dialogs); }
    void TearDown() override { SafeFilePicker::setDialogs(nullptr); }

    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    QTemporaryDir tmp;
};

// Yields 22 bytes of text, 9 in the first line and 13 in the second. The flag is written through a
// plain pointer, so it must live as long as the coroutine.
QCoro::Task<QString> content(bool *awaited)
{
    *awaited = true;
    co_return QStringLiteral("ip,model\n10.0.0.1,S19\n");
}

} // namespace

TEST(SafeFileNameTest, ReplacesEveryUnsafeCharacterOnce)
{
    // Neighbouring characters are not merged: the space and the bracket before "main" give two
    // hyphens.
    EXPECT_EQ(SafeFilePicker::safeFileName(QStringLiteral("group 1 (main).csv")),
              QStringLiteral("group-1--main-.csv"));
    // All 27 characters between a and z, the hyphen itself among them, come out as one hyphen
    // each.
    EXPECT_EQ(SafeFilePicker::safeFileName(QStringLiteral("a&;|*?'\"`[]()$<>{}^#/!\\:% +-z")),
              QStringLiteral("a---------------------------z"));
    EXPECT_EQ(SafeFilePicker::safeFileName(QStringLiteral("plain_name.v2.csv")),
              QStringLiteral("plain_name.v2.csv"));
    // Cleaning a cleaned name changes nothing, so it does no harm to do it twice.
    const QString once = SafeFilePicker::safeFileName(QStringLiteral("x (1)"));
    EXPECT_EQ(SafeFilePicker::safeFileName(once), once);
}

TEST_F(SafeFilePickerTest, WritesTheContentWhereTheUserChoseForTheOwnerAloneAndNothingWhenCancelled)
{
    // An export may hold pool passwords: it is for its owner alone, also where a file that
    // others could read stood.
    bool awaited = false;
    dialogs->answer = tmp.filePath(QStringLiteral("out.csv"));
    QFile older(*dialogs->answer);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.close();
    // The read bits are added by hand, so the older file is readable by others whatever the umask
    // of the machine.
    older.setPermissions(older.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    EXPECT_EQ(await(SafeFilePicker::saveFile(content(&awaited), QStringLiteral("Export"),
                                             QStringLiteral("group 1.csv"))),
              dialogs->answer);
    EXPECT_EQ(dialogs->proposedName, QStringLiteral("group-1.csv"));
    QFile written(*dialogs->answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "ip,model\n10.0.0.1,S19\n");
    // Qt also reports the rights of the current user, which repeat the owner's here, so they are
    // masked out. Equality then means that no right is left for the group or for others.
    EXPECT_EQ(written.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // No answer stands for a cancelled dialog.
    dialogs->answer.reset();
    // The content's coroutine goes on by itself once dropped: what it sets outlives the test.
    const auto cancelledAwaited = std::make_shared<bool>(false);
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures stay in the lambda object, which may be gone when the coroutine resumes.
    auto pending = [](std::shared_ptr<bool> awaited) -> QCoro::Task<QString> {
        // A QCoro task starts running as soon as it is called, so without this pause the flag
        // would be set before saveFile even began. With it, a flag that is still false shows that
        // the cancelled save did not wait for the content.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        *awaited = true;
        co_return QString();
    };
    EXPECT_EQ(await(SafeFilePicker::saveFile(pending(cancelledAwaited), QStringLiteral("Export"),
                                             QStringLiteral("x"))),
              std::nullopt);
    EXPECT_FALSE(*cancelledAwaited);
    EXPECT_EQ(SafeFilePicker::pickFiles(QStringLiteral("Open")), std::nullopt);
}

TEST_F(SafeFilePickerTest, PassesAFailureOnAndLeavesNoPartFile)
{
    bool awaited = false;
    // The folders on this path do not exist, so the file cannot be created there.
    dialogs->answer = tmp.filePath(QStringLiteral("missing/folder/out.csv"));
    EXPECT_ANY_THROW(
        await(SafeFilePicker::saveFile(content(&awaited), QStringLiteral("Export"), QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(*dialogs->answer));
}

// Every export of the window saves here: a pipe the user names is written into and stays a pipe,
// a link has the file it points to replaced (the link stays), and a socket is refused untouched.
TEST_F(SafeFilePickerTest, WritesIntoAPipeThroughALinkAndReplacesNothingElse)
{
    const auto native = [this](const char *name) {
        return QFile::encodeName(tmp.filePath(QLatin1String(name)));
    };
    const auto kind = [&](const char *name) {
        struct stat info { };
        // lstat looks at the link itself, where stat would report the file it points to. A missing
        // file gives 0, which equals none of the kinds compared below.
        return ::lstat(native(name).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    };
    ASSERT_EQ(::mkfifo(native("pipe").constData(), 0600), 0);
    // Opened for both reading and writing, the pipe has a reader from the start, so a writer need
    // not wait for one and the text stays in the pipe until it is read below. O_NONBLOCK makes
    // that read fail on an empty pipe instead of hanging.
    const int reader = ::open(native("pipe").constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QFile target(tmp.filePath(QStringLiteral("target.csv")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write("older") == 5);
    target.close();
    // The link holds a relative name, which is resolved from the link's own folder and so leads to
    // the target beside it.
    ASSERT_EQ(::symlink("target.csv", native("latest.csv").constData()), 0);
    sockaddr_un address{.sun_family = AF_UNIX};
    // The address was zeroed and its last byte is left alone, so the path stays terminated.
    std::strncpy(address.sun_path, native("socket").constData(), sizeof address.sun_path - 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding is what creates the socket's file; nothing has to listen on it.
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);

    bool awaited = false;
    for (const char *name : {"pipe", "latest.csv"}) {
        dialogs->answer = QFile::decodeName(native(name));
        EXPECT_EQ(
            await(SafeFilePicker::saveFile(content(&awaited), QStringLiteral("Export"), QStringLiteral("x"))),
            dialogs->answer);
    }
    char piped[64] = {};
    // The 22 bytes of the text and no more: the pipe got it once.
    EXPECT_EQ(::read(reader, piped, sizeof piped - 1), 22);
    EXPECT_STREQ(piped, "ip,model\n10.0.0.1,S19\n");
    EXPECT_EQ(kind("pipe"), S_IFIFO);
    EXPECT_EQ(kind("latest.csv"), S_IFLNK);
    // Opened only after the saves, so it reads the file that now stands at this path.
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "ip,model\n10.0.0.1,S19\n");

    // The refusal names the file and why: what the user is told.
    dialogs->answer = QFile::decodeName(native("socket"));
    try {
        await(SafeFilePicker::saveFile(content(&awaited), QStringLiteral("Export"), QStringLiteral("x")));
        ADD_FAILURE() << "the socket took the export";
    } catch (const std::exception &refusal) {
        EXPECT_EQ(QString::fromUtf8(refusal.what()),
                  *dialogs->answer + QStringLiteral(" was not written: it is a socket"));
    }
    EXPECT_EQ(kind("socket"), S_IFSOCK);
    ::close(reader);
    ::close(socket);
}
