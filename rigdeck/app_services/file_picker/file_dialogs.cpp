/*
 * Implements the file dialogs with QFileDialog's static functions. Each call goes through
 * chosen(), which reactivates the window below and turns an empty result into nothing, so callers
 * see a cancelled dialog the same way for files, lists and folders.
 */
#include "app_services/file_picker/file_dialogs.h"

#include <QFileDialog>
#include <QPointer>

namespace {

QString nameFilter(const FileDialogs::Filter &filter)
{
    // An empty filter offers every file; a custom type without extensions is treated the same way.
    if (filter.type == FilePickerType::any || filter.allowedExtensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString &extension : filter.allowedExtensions)
        patterns << QStringLiteral("*.") + extension;
    // Joined by spaces, the patterns form a single filter entry: "csv" and "txt" give "*.csv
    // *.txt".
    return patterns.join(QLatin1Char(' '));
}

// What `pick` chose in a file dialog over `parent`, none when nothing. The window below takes
// the keyboard back as the dialog closes: where no window manager hands it back, its keys
// (Escape, Ctrl+A) would otherwise go nowhere until a click.
template <typename Pick>
auto chosen(QWidget *parent, Pick pick)
{
    // The dialog runs its own event loop, in which the window may be deleted; QPointer then turns
    // null and the activation is skipped.
    const QPointer<QWidget> window(parent ? parent->window() : nullptr);
    auto value = pick();
    if (window)
        window->activateWindow();
    return value.isEmpty() ? std::nullopt : std::optional(std::move(value));
}

class NativeFileDialogs : public FileDialogs {
public:
    std::optional<QString> saveFilePath(QWidget *parent, const QString &title, const QString &fileName,
                                        const Filter &filter) override
    {
        // The proposed name goes in as the dialog's starting path, which preselects it.
        return chosen(parent, [&] {
            return QFileDialog::getSaveFileName(parent, title, fileName, nameFilter(filter));
        });
    }

    std::optional<QStringList> openFilePaths(QWidget *parent, const QString &title, bool allowMultiple,
                                             const QString &initialDirectory, const Filter &filter) override
    {
        if (allowMultiple)
            return chosen(parent, [&] {
                return QFileDialog::getOpenFileNames(parent, title, initialDirectory, nameFilter(filter));
            });
        const auto path = chosen(parent, [&] {
            return QFileDialog::getOpenFileName(parent, title, initialDirectory, nameFilter(filter));
        });
        // A single path is wrapped in a list, so callers handle one file and several alike.
        return path ? std::optional(QStringList{*path}) : std::nullopt;
    }

    std::optional<QString> directoryPath(QWidget *parent, const QString &title,
                                         const QString &initialDirectory) override
    {
        return chosen(parent,
                      [&] { return QFileDialog::getExistingDirectory(parent, title, initialDirectory); });
    }
};

} // namespace

// Each call makes a new object, which is cheap as the class holds no state.
std::shared_ptr<FileDialogs> FileDialogs::native()
{
    return std::make_shared<NativeFileDialogs>();
}
