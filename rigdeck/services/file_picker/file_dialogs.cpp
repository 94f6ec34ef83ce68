/*
 * Implements the file dialogs with Qt's own QFileDialog. Each call turns the filter, where there
 * is one, into Qt's pattern string, runs the dialog and passes its answer through chosen(), so
 * callers see one convention: no value means that nothing was picked.
 */
#include "services/file_picker/file_dialogs.h"

#include <QFileDialog>

namespace {

// Returns an empty string, which means no filtering to Qt, for the type `any` and also for a list
// without extensions.
QString nameFilter(const FileDialogs::Filter &filter)
{
    if (filter.type == FilePickerType::any || filter.allowedExtensions.isEmpty())
        return {};
    QStringList patterns;
    // Extensions come without their dot: json and txt give "*.json *.txt", one filter with two
    // patterns.
    for (const QString &extension : filter.allowedExtensions)
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}

// Qt reports a cancelled dialog as an empty string or list; both become nullopt here.
template <typename T>
std::optional<T> chosen(T value)
{
    return value.isEmpty() ? std::nullopt : std::optional<T>(std::move(value));
}

class NativeFileDialogs : public FileDialogs {
public:
    std::optional<QString> saveFilePath(QWidget *parent, const QString &title, const QString &fileName,
                                        const Filter &filter) override
    {
        return chosen(QFileDialog::getSaveFileName(parent, title, fileName, nameFilter(filter)));
    }

    std::optional<QStringList> openFilePaths(QWidget *parent, const QString &title, bool allowMultiple,
                                             const QString &initialDirectory, const Filter &filter) override
    {
        if (allowMultiple)
            return chosen(QFileDialog::getOpenFileNames(parent, title, initialDirectory, nameFilter(filter)));
        // A single path is wrapped in a list of one, so both modes give the same type.
        const auto path =
            chosen(QFileDialog::getOpenFileName(parent, title, initialDirectory, nameFilter(filter)));
        return path ? std::optional(QStringList{*path}) : std::nullopt;
    }

    std::optional<QString> directoryPath(QWidget *parent, const QString &title,
                                         const QString &initialDirectory) override
    {
        return chosen(QFileDialog::getExistingDirectory(parent, title, initialDirectory));
    }
};

} // namespace

std::shared_ptr<FileDialogs> FileDialogs::native()
{
    return std::make_shared<NativeFileDialogs>();
}
