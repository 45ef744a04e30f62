#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/csetting.h"
#include "platform/event_sounds.h"
#include "platform/registry.h"
#include "platform/sound_player.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "speech/voice/frm_voice.h"
#include "support/qt_printers.h"
#include "support/recording_engine.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

// Records each played file into the engine's call list, so one list shows the order of
// sounds and speech: "PlayEventSound|<file name>|<wait>".
class RecordingSoundPlayer final : public platform::SoundPlayer {
  public:
    explicit RecordingSoundPlayer(QStringList& log) : log_(log) {}
    void playFile(const QString& path, bool wait) override {
        log_ << QStringLiteral("PlayEventSound|%1|%2").arg(path).arg(wait ? 1 : 0);
    }

  private:
    QStringList& log_;
};

// A speech service on a recording engine, reader and sound player, with settings and
// registry files in a temporary folder.
class VoiceFixture : public ::testing::Test {
  protected:
    VoiceFixture()
        : registry(dir.filePath(QStringLiteral("registry.reg"))),
          player(engine.calls),
          sounds(dir.filePath(QStringLiteral("sound")), player),
          bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        auto owned = std::make_unique<RecordingReader>();
        reader = owned.get();
        bridge.setReader(std::move(owned));
        engine.voices = {QStringLiteral("eSpeak Jakub"), QStringLiteral("eSpeak Eliška"),
                         QStringLiteral("English")};
    }

    QString ini() const { return dir.filePath(QStringLiteral("dovrell.ini")); }
    QString soundFile(const QString& name) const {
        return sounds.soundFolder() + name + QStringLiteral(".wav");
    }

    // Loads the settings from `iniText` (Voice section) through the settings store.
    void loadSettings(const QByteArray& iniText) {
        writeAllBytes(ini(), iniText);
        settings.Init(ini(), QString());
    }

    speech::frmVoice::Deps deps() {
        return {settings, bridge, engine, sounds, registry, preferences};
    }

    // A loaded form; the calls the load made are forgotten.
    std::unique_ptr<speech::frmVoice> loadedForm() {
        auto form = std::make_unique<speech::frmVoice>(deps());
        form->Load();
        engine.calls.clear();
        reader->calls.clear();
        return form;
    }

    QTemporaryDir dir;
    app::cSetting settings;
    platform::Registry registry;
    speech::CommonPreferences preferences;
    RecordingEngine engine;
    RecordingSoundPlayer player;
    platform::EventSounds sounds;
    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
};
