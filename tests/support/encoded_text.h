#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include "platform/atomic_file.h"

// Text as a file copied from Windows would hold it.
inline QByteArray utf16LeWithBom(const QString& text) {
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder(text));
}

inline QByteArray windows1250(const QString& text) {
    QStringEncoder encoder("windows-1250");
    return encoder(text);
}

// While alive, every save stops after writing its temporary file, as a crash before the
// rename would; the hook is reset even when a test fails halfway.
class InterruptedSaves {
  public:
    InterruptedSaves() { platform::setInterruptSavesBeforeRename(true); }
    ~InterruptedSaves() { platform::setInterruptSavesBeforeRename(false); }
    InterruptedSaves(const InterruptedSaves&) = delete;
    InterruptedSaves& operator=(const InterruptedSaves&) = delete;
};
