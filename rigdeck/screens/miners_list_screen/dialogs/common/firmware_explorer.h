#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <span>
#include <vector>

// The firmware archives of one folder, named "<name>-<model>-<platform>-<install type>-v<version>-<mode>.tar.gz",
// from which the firmware dialogs suggest names and versions. Built once from one listing; a
// newer choice of folder builds a new explorer.
class FirmwareExplorer {
public:
    enum class Mode { install, update };

    // One recognised archive: its firmware name and version.
    struct File {
        QString name;
        QString version;
        bool operator==(const File &) const = default;
    };

    // What one listing of a folder gives: the archives of the mode in listing order, and
    // whether the folder could not be listed at all.
    struct Listing {
        std::vector<File> files;
        bool unlistable = false;
    };

    enum class Field { name, version };

    // The most suggestions a list holds: a folder may hold any number of archives, and a
    // list is read by a person, who narrows it by typing more.
    static constexpr int maxSuggestions = 50;

    // The first maxSuggestions distinct names (versions) containing a text, case-sensitive,
    // in code-unit order, collected over any number of slices of the archives.
    class Suggestions {
    public:
        Suggestions(Field field, QString text) : _field(field), _text(std::move(text)) { }
        void add(std::span<const File> files);
        QStringList list() const { return QStringList(_found.begin(), _found.end()); }

    private:
        Field _field;
        QString _text;
        std::set<QString> _found; // QString's operator< compares UTF-16 code units
    };

    FirmwareExplorer() = default;
    FirmwareExplorer(QString path, std::vector<File> files) : _path(std::move(path)), _files(std::move(files))
    { }

    // The archive a file name stands for, when the whole base name follows the convention for
    // `mode` (case-sensitive, literal dots).
    static std::optional<File> recognise(const QString &fileName, Mode mode);
    // Lists the folder's direct regular files once; blocking, so callers run it off the main
    // thread. No folder (or "") gives nothing.
    static Listing scan(const QString &path, Mode mode);

    const QString &path() const { return _path; }
    const std::vector<File> &files() const { return _files; }

private:
    QString _path;
    std::vector<File> _files;
};
