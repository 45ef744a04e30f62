#pragma once

#include <memory>

#include "app/csetting.h"
#include "platform/registry.h"
#include "speech/common_preferences.h"
#include "speech/speech_output.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

// The program's speech output with a silent engine and sound player and a recording screen
// reader, on a private configuration home: what a behaviour that speaks needs in a test.
// The voice service and its dialog are the real ones.
struct SilentSpeech {
    SilentSpeech() : registry(home.filePath(QStringLiteral("registry.reg"))) {
        speech::SpeechOptions options;
        options.reader = options.engine = options.sound = QStringLiteral("silent");
        speech = std::make_unique<speech::SpeechOutput>(options, settings, registry, preferences);
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        speech->bridge().setReader(std::move(recording));
    }

    TempConfigHome home;
    platform::Registry registry;
    speech::CommonPreferences preferences;
    app::cSetting settings{app::cSetting::Hooks{}};
    std::unique_ptr<speech::SpeechOutput> speech;
    RecordingReader* reader = nullptr;
};
