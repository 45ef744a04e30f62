/*
 * Resolves the program's special folders and turns "\"-separated relative paths into native ones.
 */
#include "platform/shell_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform::shell {

QString localAppDataFolder() {
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty()) {
        return QDir::cleanPath(configHome);
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString programDataFolder() {
    // applicationDirPath needs a QCoreApplication, so before one exists the current directory
    // stands in for the executable's folder.
    const QString binFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // cleanPath folds the "..", so /usr/bin gives /usr/share/pellamor.
    return QDir::cleanPath(binFolder + QStringLiteral("/../share/pellamor"));
}

QString nativeRelativePath(const QString& windowsRelativePath) {
    // A copy, because replace edits in place; "sound\" becomes "sound/" on Linux.
    QString path = windowsRelativePath;
    return path.replace(QLatin1Char('\\'), QDir::separator());
}

}  // namespace platform::shell
