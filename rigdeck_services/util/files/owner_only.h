#pragma once

#include <QFileDevice>
#include <QString>

// Everything the program writes may hold device passwords, pool passwords or keys: its files
// are readable and writable by their owner alone, its folders usable by their owner alone.
namespace owner_only {

inline constexpr QFileDevice::Permissions filePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions folderPermissions = filePermissions | QFileDevice::ExeOwner;

// Creates the folders of `path` that are missing, each for its owner only; folders that exist
// keep the permissions they have. False when `path` is no folder afterwards.
bool makePath(const QString &path);

} // namespace owner_only
