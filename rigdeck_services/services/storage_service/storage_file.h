#pragma once

#include <QString>
#include <array>

// The kinds of JSON data file the application keeps in its "data" folder.
enum class StorageFile { filters, presets, farms, settings, uiConstants };

// What the storage needs to know about one kind of data file.
struct StorageFileInfo {
    StorageFile file;
    const char *fileName;
    // Earlier versions kept the file beside the executable; read it there while the data
    // folder has none. Writes always go to the data folder.
    bool readFromExecutableFolder;
};

inline constexpr std::array<StorageFileInfo, 5> storageFiles{{
    {StorageFile::filters, "filters.json", true},
    {StorageFile::presets, "presets.json", true},
    {StorageFile::farms, "farms.json", true},
    {StorageFile::settings, "settings.json", true},
    // A "defaults.json" shipped beside the program seeds the GUI.
    {StorageFile::uiConstants, "defaults.json", true},
}};

constexpr const StorageFileInfo &storageFileInfo(StorageFile file)
{
    return storageFiles[static_cast<std::size_t>(file)];
}

inline QString storageFileName(StorageFile file)
{
    return QString::fromLatin1(storageFileInfo(file).fileName);
}
