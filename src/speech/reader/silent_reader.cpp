/*
 * Implements every Reader call as a no-op that succeeds: nothing is spoken or shown, Voice returns
 * 0, braille is never available, and the voice name is empty.
 */
#include "speech/reader/silent_reader.h"

namespace speech {

void SilentReader::AddRef(QObject*) {}
void SilentReader::Release(QObject*) {}

void SilentReader::GetVer(qint32& major, qint32& minor) {
    // Reports 2.1, the only version ReaderCheck accepts, so a silent reader passes without an
    // error box.
    major = 2;
    minor = 1;
}

qint32 SilentReader::Voice(qint32, qint32, const QString&) {
    return 0;
}
void SilentReader::FocusVoice(const QString&, const QString&, QObject*, QObject*, qint32, bool,
                              bool, qint32) {}
void SilentReader::BrailleText(qint16, const QString&) {}
void SilentReader::BrailleWithOffset(const QString&, qint32) {}
void SilentReader::AddBrailleRole(qint32) {}
void SilentReader::SetReadCont(bool) {}
QString SilentReader::GetVoiceName(bool) {
    return {};
}

}  // namespace speech
