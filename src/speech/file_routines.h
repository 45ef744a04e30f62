#pragma once

#include <QString>

namespace speech {

// The install folder with a trailing separator added when missing.
QString InstallPath(const QString& installFolder);

// True when `path` names an existing file (not a folder); false on any error.
bool FileExists(const QString& path);

// The part of `path` after its last separator ("\" or "/"); the whole text when none.
QString FileNameOfPath(const QString& path);

}  // namespace speech
