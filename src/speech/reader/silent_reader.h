#pragma once

#include "speech/reader/reader.h"

namespace speech {

// A screen reader that is present but says nothing and has no braille display: for runs
// without speech (tests, transcripts, machines without speech-dispatcher on purpose).
class SilentReader final : public Reader {
  public:
    void AddRef(QObject* mainWindow) override;
    void Release(QObject* mainWindow) override;
    void GetVer(qint32& major, qint32& minor) override;
    bool IsBraille() override { return false; }
    qint32 Voice(qint32 action, qint32 param, const QString& text) override;
    void FocusVoice(const QString& label, const QString& value, QObject* control, QObject* form,
                    qint32 role, bool option1, bool option2, qint32 extra) override;
    void BrailleText(qint16 param, const QString& text) override;
    void BrailleWithOffset(const QString& text, qint32 offset) override;
    void AddBrailleRole(qint32 role) override;
    void SetReadCont(bool on) override;
    QString GetVoiceName(bool current) override;
};

}  // namespace speech
