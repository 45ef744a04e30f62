#pragma once

#include <QString>
#include <memory>

#include "speech/voice/frm_voice.h"

class QWidget;

namespace speech {

// Owns the speech service frmVoice: loads it at its first use, and again at the next use
// after the voice dialog's close box unloaded it.
class VoiceService {
  public:
    explicit VoiceService(frmVoice::Deps deps);
    ~VoiceService();
    VoiceService(const VoiceService&) = delete;
    VoiceService& operator=(const VoiceService&) = delete;

    // The loaded form. Never call it from inside the form's own handlers.
    frmVoice& form();
    // True while a loaded form exists (without loading one).
    bool isLoaded() const { return form_ && form_->isLoaded(); }

    void SpeakStream(const QString& Mess) { form().SpeakStream(Mess); }
    void StopStream() { form().StopStream(); }
    void SpeakText(QWidget* textBox) { form().SpeakText(textBox); }
    bool IsTextBoxSpeaking() { return form().IsTextBoxSpeaking(); }
    // Shows the voice dialog modally; returns its result (QDialog::Accepted after OK).
    int ShowVoiceDialog();

  private:
    frmVoice::Deps deps_;
    std::unique_ptr<frmVoice> form_;
};

}  // namespace speech
