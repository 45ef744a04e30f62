/*
 * Returns the per-user path of dovrell.ini under the local application-data folder, creating the
 * folder first. The first time, it seeds the file from the installation's copy. The path is
 * returned even when no file could be copied.
 */
#include "app/settings_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/atomic_file.h"
#include "platform/shell_folders.h"

namespace app {

namespace {

// Copies through a temporary file, so an interrupted first run leaves no half file behind.
void copyDefaultSettings(const QString& from, const QString& to) {
    QFile source(from);
    // An unreadable default copy leaves no file; the caller still gets the path.
    if (source.open(QIODevice::ReadOnly)) {
        platform::writeFileAtomically(to, source.readAll());
    }
}

}  // namespace

QString ResolveSettingsPath(const QString& installPath) {
    using platform::shell::nativeRelativePath;
    const QString appData = platform::shell::localAppDataFolder();
    const QString folder =
        appData + QDir::separator() + nativeRelativePath(QStringLiteral("Vesk\\DOVRELL"));
    QDir().mkpath(folder);
    const QString settingsPath = folder + QDir::separator() + QStringLiteral("dovrell.ini");
    // An existing file is never overwritten, so the user's settings survive later runs.
    if (!QFileInfo(settingsPath).isFile()) {
        copyDefaultSettings(
            installPath + nativeRelativePath(QStringLiteral("AppData\\DOVRELL\\dovrell.ini")),
            settingsPath);
    }
    return settingsPath;
}

}  // namespace app
