#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces the file at `path` with `bytes` through a temporary file in the same
// folder and a rename, so a crash or a full disk never leaves a truncated file.
// Creates the file when missing (not its folder). False when nothing was replaced.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

// Test hook: while set, saves write their temporary file and then stop before the
// rename, as a crash at that moment would; they report failure.
void setInterruptSavesBeforeRename(bool interrupt);

}  // namespace platform
