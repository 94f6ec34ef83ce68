/*
 * Turns archive file names into firmware names and versions and narrows them to a short list of
 * suggestions. A scan passes the name of each regular file in a folder through the pattern of the
 * mode and returns plain values. Slices of those values are then fed to the suggestions, which
 * keep a bounded sorted set, so neither the listing order nor the slicing changes the result.
 */
#include "screens/miners_list_screen/dialogs/common/firmware_explorer.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>

namespace {

// The whole base name: the name has no "-", the model takes every extra "-" part, only the
// last two parts before "-v" are the platform and the install type.
QRegularExpression archivePattern(FirmwareExplorer::Mode mode)
{
    return QRegularExpression(
        QStringLiteral("\\A(?<name>[A-Za-z0-9_.]*)-(?<model>[A-Za-z0-9_.-]*)-[A-Za-z0-9_.]*-[A-Za-z0-9_.]*"
                       "-v(?<version>[A-Za-z0-9_.-]*)-%1\\.tar\\.gz\\z")
            .arg(mode == FirmwareExplorer::Mode::install ? QLatin1String("install")
                                                         : QLatin1String("update")));
}

} // namespace

std::optional<FirmwareExplorer::File> FirmwareExplorer::recognise(const QString &fileName, Mode mode)
{
    static const QRegularExpression install = archivePattern(Mode::install);
    static const QRegularExpression update = archivePattern(Mode::update);
    const QRegularExpressionMatch match = (mode == Mode::install ? install : update).match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    // In install mode "general-s21-xil-nand-v1.2.6-alpha4-install.tar.gz" gives the name "general"
    // and the version "1.2.6-alpha4".
    return File{.name = match.captured(u"name"), .version = match.captured(u"version")};
}

FirmwareExplorer::Listing FirmwareExplorer::scan(const QString &path, Mode mode)
{
    namespace fs = std::filesystem;
    Listing listing;
    std::error_code error;
    const fs::path folder(QFile::encodeName(path).toStdString());
    if (path.isEmpty() || !fs::is_directory(folder, error))
        return listing;
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        // Kept apart from the loop's error, so an entry whose type cannot be read is skipped and
        // does not end the listing.
        std::error_code typeError;
        if (!entry->is_regular_file(typeError))
            continue;
        if (auto file = recognise(QFile::decodeName(entry->path().filename().c_str()), mode))
            listing.files.push_back(std::move(*file));
    }
    // A failure half way drops the files found so far, so a partial listing is not taken for a
    // whole one.
    if (error)
        listing = Listing{.unlistable = true};
    return listing;
}

void FirmwareExplorer::Suggestions::add(std::span<const File> files)
{
    for (const File &file : files) {
        const QString &value = _field == Field::name ? file.name : file.version;
        if (!value.contains(_text))
            continue;
        const bool full = _found.size() == std::size_t(maxSuggestions);
        // Once 50 values are held, a new one must sort below the largest to enter. It goes in
        // first and the largest of the 51 goes out; a duplicate inserts nothing and so evicts
        // nothing.
        if (full && !(value < *_found.rbegin()))
            continue;
        if (_found.insert(value).second && full)
            _found.erase(std::prev(_found.end()));
    }
}
