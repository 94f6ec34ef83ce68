#include "app_services/file_picker/safe_file_picker.h"
#include "scripted_file_dialogs.h"
#include "test_event_loop.h"

#include <QCoro/QCoroTimer>

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using testing_support::await;

namespace {

using ScriptedDialogs = testing_support::ScriptedFileDialogs;

class SafeFilePickerTest : public testing::Test {
protected:
    void SetUp() override { SafeFilePicker::setDialogs(dialogs); }
    void TearDown() override { SafeFilePicker::setDialogs(nullptr); }

    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    QTemporaryDir tmp;
};

QCoro::Task<QString> content(bool *awaited)
{
    *awaited = true;
    co_return QStringLiteral("ip,model\n10.0.0.1,S19\n");
}

} // namespace

TEST(SafeFileNameTest, ReplacesEveryUnsafeCharacterOnce)
{
    EXPECT_EQ(SafeFilePicker::safeFileName(QStringLiteral("group 1 (main).csv")),
              QStringLiteral("group-1--main-.csv"));
    EXPECT_EQ(SafeFilePicker::safeFileName(QStringLiteral("a&;|*?'\"`[]()$<>{}^#/!\\:% +-z")),
              QStringLiteral("a---------------------------z"));
    EXPECT_EQ(SafeFilePicker::safeFileName(QStringLiteral("plain_name.v2.csv")),
              QStringLiteral("plain_name.v2.csv"));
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
    older.setPermissions(older.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    EXPECT_EQ(await(SafeFilePicker::saveFile(content(&awaited), QStringLiteral("Export"),
                                             QStringLiteral("group 1.csv"))),
              dialogs->answer);
    EXPECT_EQ(dialogs->proposedName, QStringLiteral("group-1.csv"));
    QFile written(*dialogs->answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "ip,model\n10.0.0.1,S19\n");
    EXPECT_EQ(written.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    dialogs->answer.reset();
    bool cancelledAwaited = false;
    auto pending = [](bool *awaited) -> QCoro::Task<QString> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        *awaited = true;
        co_return QString();
    };
    EXPECT_EQ(await(SafeFilePicker::saveFile(pending(&cancelledAwaited), QStringLiteral("Export"),
                                             QStringLiteral("x"))),
              std::nullopt);
    EXPECT_FALSE(cancelledAwaited);
    EXPECT_EQ(SafeFilePicker::pickFiles(QStringLiteral("Open")), std::nullopt);
}

TEST_F(SafeFilePickerTest, PassesAFailureOnAndLeavesNoPartFile)
{
    bool awaited = false;
    dialogs->answer = tmp.filePath(QStringLiteral("missing/folder/out.csv"));
    EXPECT_ANY_THROW(
        await(SafeFilePicker::saveFile(content(&awaited), QStringLiteral("Export"), QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(*dialogs->answer));
}
