/*
 * Small path helpers: the install folder with a trailing separator, a check for an existing
 * regular file, and the file-name part of a path.
 */
#include "speech/file_routines.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "speech/text_routines.h"

namespace speech {

QString InstallPath(const QString& installFolder) {
    return EnsureSuffix(installFolder, QDir::separator());
}

bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString FileNameOfPath(const QString& path) {
    // When neither separator occurs, last is -1 and mid(0) returns the whole path; "a/b\c.txt"
    // gives "c.txt".
    const qsizetype last =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(last + 1);
}

}  // namespace speech
