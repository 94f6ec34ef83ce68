#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

// Which files an open or save dialog offers.
enum class FilePickerType { any, custom };

// The native file dialogs, behind one seam that tests replace. Every dialog is modal to
// `parent`. A cancelled dialog gives nothing.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    struct Filter {
        QStringList allowedExtensions; // without the point: "csv"
        FilePickerType type = FilePickerType::any;
    };

    virtual std::optional<QString> saveFilePath(QWidget *parent, const QString &title,
                                                const QString &fileName, const Filter &filter) = 0;
    virtual std::optional<QStringList> openFilePaths(QWidget *parent, const QString &title,
                                                     bool allowMultiple, const QString &initialDirectory,
                                                     const Filter &filter) = 0;
    virtual std::optional<QString> directoryPath(QWidget *parent, const QString &title,
                                                 const QString &initialDirectory) = 0;

    // The platform's dialogs.
    static std::shared_ptr<FileDialogs> native();
};
