#include "speech/voice/voice_service.h"

namespace speech {

VoiceService::VoiceService(frmVoice::Deps deps) : deps_(deps) {}

VoiceService::~VoiceService() {
    if (form_) {
        form_->Unload();
    }
}

frmVoice& VoiceService::form() {
    if (!form_ || !form_->isLoaded()) {
        // An unloaded form is hidden and idle: replace it by a fresh one, as a new load
        // starts from a clean state.
        form_ = std::make_unique<frmVoice>(deps_);
        form_->Load();
    }
    return *form_;
}

int VoiceService::ShowVoiceDialog() {
    frmVoice& dialog = form();
    dialog.setModal(true);
    return dialog.exec();
}

}  // namespace speech
