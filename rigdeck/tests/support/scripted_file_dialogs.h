#pragma once

#include "app_services/file_picker/file_dialogs.h"

namespace testing_support {

// Answers every file dialog with a path chosen by the test, or cancels; remembers the name
// the last save dialog proposed and counts the save dialogs.
class ScriptedFileDialogs : public FileDialogs {
public:
    std::optional<QString> answer;
    QString proposedName;
    int asked = 0;

    std::optional<QString> saveFilePath(QWidget *, const QString &, const QString &fileName,
                                        const Filter &) override
    {
        ++asked;
        proposedName = fileName;
        return answer;
    }
    std::optional<QStringList> openFilePaths(QWidget *, const QString &, bool, const QString &,
                                             const Filter &) override
    {
        return answer ? std::optional(QStringList{*answer}) : std::nullopt;
    }
    std::optional<QString> directoryPath(QWidget *, const QString &, const QString &) override
    {
        return answer;
    }
};

} // namespace testing_support
