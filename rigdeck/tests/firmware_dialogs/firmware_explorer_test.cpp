// The firmware archives of a folder: which file names count, for which dialog, and the name
// and version suggestions drawn from a real folder.

#include "screens/miners_list_screen/dialogs/common/firmware_explorer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using Mode = FirmwareExplorer::Mode;
using File = FirmwareExplorer::File;
using Field = FirmwareExplorer::Field;

namespace {

// Creates an empty file, which QFile closes as it goes out of scope. The function returns void
// because ASSERT_TRUE can be used only in such functions; a failure ends this helper but not the
// test that called it.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Feeds the explorer's files to the collector in a single slice and returns its list, so tests can
// compare plain strings. An empty text filters nothing out.
QStringList suggestions(const FirmwareExplorer &explorer, Field field, const QString &text)
{
    FirmwareExplorer::Suggestions found(field, text);
    found.add(explorer.files());
    return found.list();
}

} // namespace

TEST(FirmwareExplorerTest, ReadsNameAndVersionFromTheWholeBaseName)
{
    // An expected value of nullopt means the file does not count as an archive for that mode.
    struct Case {
        const char *fileName;
        Mode mode;
        std::optional<File> expected;
    };
    const auto file = [](const char *name, const char *version) {
        return std::optional(File{QString::fromLatin1(name), QString::fromLatin1(version)});
    };
    // The parts are name, model, platform, install type, version after "v", and mode. In the first
    // case the version keeps its own dash, giving "1.2.6-alpha4", and the second case shows the
    // same file refused for the other mode. The last case lacks the install type.
    const Case cases[] = {
        {"general-s21-xil-nand-v1.2.6-alpha4-update.tar.gz", Mode::update, file("general", "1.2.6-alpha4")},
        {"general-s21-xil-nand-v1.2.6-alpha4-update.tar.gz", Mode::install, std::nullopt},
        {"general-s19-cv-sd-v1.2.5-install.tar.gz", Mode::install, file("general", "1.2.5")},
        // The name has no "-": the model takes the extra parts.
        {"my-fw-s21-xil-nand-v1.0-update.tar.gz", Mode::update, file("my", "1.0")},
        {"general-s21-xil-nand-v1.0-update.TAR.GZ", Mode::update, std::nullopt},
        {"general-s21-xil-nand-v1.0-UPDATE.tar.gz", Mode::update, std::nullopt},
        // The dots are literal and the name ends there.
        {"general-s21-xil-nand-v1.0-updateXtarXgz", Mode::update, std::nullopt},
        {"general-s21-xil-nand-v1.0-update.tar.gz.part", Mode::update, std::nullopt},
        // The name starts the base name.
        {"old general-s21-xil-nand-v1.0-update.tar.gz", Mode::update, std::nullopt},
        {"général-s21-xil-nand-v1.0-update.tar.gz", Mode::update, std::nullopt},
        {"general-s21-xil-nand-v1.0 beta-update.tar.gz", Mode::update, std::nullopt},
        {"general-s21-xil-v1.0-update.tar.gz", Mode::update, std::nullopt},
    };
    // The names are read as UTF-8 because one of them holds an "é".
    for (const Case &c : cases)
        EXPECT_EQ(FirmwareExplorer::recognise(QString::fromUtf8(c.fileName), c.mode), c.expected)
            << c.fileName;
}

TEST(FirmwareExplorerTest, SuggestsDistinctNamesAndVersionsOfTheFoldersArchivesInCodeUnitOrder)
{
    // Four of the six files are update archives: three named "general" and one "Zeta". The text
    // file and the install archive must be left out.
    QTemporaryDir folder;
    for (const char *name :
         {"general-s21-xil-nand-v1.2.6-alpha4-update.tar.gz", "general-s19-cv-sd-v1.2.5-update.tar.gz",
          "general-s19j-cv-sd-v1.2.5-update.tar.gz", "Zeta-s19-cv-sd-v0.9-update.tar.gz", "readme.txt",
          "beta-s19-cv-sd-v2.0-install.tar.gz"})
        touch(folder.filePath(QString::fromLatin1(name)));
    // This folder bears a valid archive name, so it can be left out only for being a folder.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("other-s19-cv-sd-v3.0-update.tar.gz")));

    const FirmwareExplorer::Listing listing = FirmwareExplorer::scan(folder.path(), Mode::update);
    EXPECT_FALSE(listing.unlistable);
    EXPECT_EQ(listing.files.size(), 4u) << "archives of the mode only, folders left out";
    const FirmwareExplorer explorer(folder.path(), listing.files);
    // The three "general" archives give one entry, and "Zeta" comes first because capitals have
    // lower code units than small letters.
    EXPECT_EQ(suggestions(explorer, Field::name, {}), (QStringList{"Zeta", "general"}));
    // Version 1.2.5 belongs to two models but is suggested once.
    EXPECT_EQ(suggestions(explorer, Field::version, {}), (QStringList{"0.9", "1.2.5", "1.2.6-alpha4"}));
    // The text may match in the middle of a version, and case counts: "alpha" finds one and
    // "Alpha" finds none.
    EXPECT_EQ(suggestions(explorer, Field::version, QStringLiteral("alpha")), QStringList{"1.2.6-alpha4"});
    EXPECT_EQ(suggestions(explorer, Field::version, QStringLiteral("Alpha")), QStringList{});
    EXPECT_EQ(suggestions(explorer, Field::name, QStringLiteral("e")), (QStringList{"Zeta", "general"}));

    const auto install = FirmwareExplorer::scan(folder.path(), Mode::install).files;
    EXPECT_EQ(install, (std::vector<File>{{"beta", "2.0"}}));
}

TEST(FirmwareExplorerTest, SuggestsOnlyTheFirstOnesWhateverTheSlicesTheArchivesComeIn)
{
    // 300 distinct versions in reverse order, each twice.
    std::vector<File> files;
    // In reverse order the versions that belong in the result arrive last, so entries kept early
    // have to give way to later ones.
    for (int i = 299; i >= 0; --i)
        for (int copy = 0; copy < 2; ++copy)
            files.push_back(
                {QStringLiteral("general"), QStringLiteral("1.%1").arg(i, 3, 10, QLatin1Char('0'))});
    QStringList first;
    for (int i = 0; i < FirmwareExplorer::maxSuggestions; ++i)
        first << QStringLiteral("1.%1").arg(i, 3, 10, QLatin1Char('0'));

    // The 600 entries are added one by one, in sevens and all at once. Slices of one part each
    // pair of duplicates, and sevens part some of them, so duplicates must be recognised across
    // calls.
    for (const std::size_t slice : {std::size_t(1), std::size_t(7), files.size()}) {
        FirmwareExplorer::Suggestions found(Field::version, QStringLiteral("1."));
        for (std::size_t from = 0; from < files.size(); from += slice)
            found.add(std::span(files).subspan(from, std::min(slice, files.size() - from)));
        EXPECT_EQ(found.list(), first) << "slices of " << slice;
    }
}

TEST(FirmwareExplorerTest, AFolderNamedAfterAModeListsOnlyThatModesArchives)
{
    QTemporaryDir root;
    // The folder carries a mode's name while its one archive is for the other mode, so a match
    // against the whole path instead of the file name would show here.
    const QString folder = root.filePath(QStringLiteral("install"));
    ASSERT_TRUE(QDir().mkpath(folder));
    touch(folder + QStringLiteral("/general-s21-xil-nand-v1.0-update.tar.gz"));
    EXPECT_TRUE(FirmwareExplorer::scan(folder, Mode::install).files.empty());
    EXPECT_EQ(FirmwareExplorer::scan(folder, Mode::update).files.size(), 1u);
}

TEST(FirmwareExplorerTest, NoFolderGivesNothingAndNoError)
{
    // An empty path and a folder that does not exist are treated alike: no files, and no report of
    // a folder that cannot be listed.
    for (const QString &path : {QString(), QStringLiteral("/no/such/folder")}) {
        const auto listing = FirmwareExplorer::scan(path, Mode::update);
        EXPECT_TRUE(listing.files.empty());
        EXPECT_FALSE(listing.unlistable);
    }
}
