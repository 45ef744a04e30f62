#pragma once

#include <memory>

#include "speech/reader/reader.h"

namespace platform {
class Transcript;
}

namespace speech {

// Writes every call that changes what the user hears or feels to the transcript (channel
// "reader", the member name, then the arguments) and forwards it to the wrapped reader.
// The queries GetVer, IsBraille and GetVoiceName are forwarded without a line; a
// reconnection is written as "reconnect".
class TranscriptReader final : public Reader {
  public:
    TranscriptReader(std::unique_ptr<Reader> inner, platform::Transcript& transcript);

    Reader& inner() { return *inner_; }

    void AddRef(QObject* mainWindow) override;
    void Release(QObject* mainWindow) override;
    void GetVer(qint32& major, qint32& minor) override;
    bool IsBraille() override;
    qint32 Voice(qint32 action, qint32 param, const QString& text) override;
    void FocusVoice(const QString& label, const QString& value, QObject* control, QObject* form,
                    qint32 role, bool option1, bool option2, qint32 extra) override;
    void BrailleText(qint16 param, const QString& text) override;
    void BrailleWithOffset(const QString& text, qint32 offset) override;
    void AddBrailleRole(qint32 role) override;
    void SetReadCont(bool on) override;
    QString GetVoiceName(bool current) override;
    bool reconnect() override;

  private:
    void write(const QString& operation, const QStringList& arguments);

    std::unique_ptr<Reader> inner_;
    platform::Transcript& transcript_;
};

}  // namespace speech
