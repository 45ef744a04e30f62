/*
 * Writes through QSaveFile, so the target changes only when commit renames the finished temporary
 * file.
 */
#include "platform/atomic_file.h"

#include <QSaveFile>

namespace platform {

namespace {
bool interruptBeforeRename = false;
}

void setInterruptSavesBeforeRename(bool interrupt) {
    interruptBeforeRename = interrupt;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A short write cancels, and the target keeps its old contents.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();  // discards the temporary file
        return false;
    }
    if (interruptBeforeRename) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

}  // namespace platform
