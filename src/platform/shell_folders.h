#pragma once

#include <QString>

// The special folders the program uses, and the mapping of the "\"-separated relative
// paths found in its data ("AppData\DOVRELL\dovrell.ini", "sound\") to native paths.
namespace platform::shell {

// The per-user application-data folder: $XDG_CONFIG_HOME, or ~/.config when unset.
QString localAppDataFolder();

// The user's documents folder (the XDG documents directory).
QString documentsFolder();

// The folder the program's data (sounds, default settings file, help) is installed in:
// share/pellamor beside the folder of the executable, in a build tree and an installed
// copy alike.
QString programDataFolder();

// A relative path written with "\" separators, in native form.
QString nativeRelativePath(const QString& windowsRelativePath);

}  // namespace platform::shell
