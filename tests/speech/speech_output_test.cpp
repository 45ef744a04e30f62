/*
 * Builds the whole speech output with silent engine and sound backends and checks the order in
 * which a reader line, an event sound and an utterance reach the transcript file they all append
 * to. The fixture owns a temporary folder, the transcript, settings, a registry file and
 * preferences. Each test builds a SpeechOutput from options that name its backends, and an unknown
 * engine or sound name must make the constructor throw.
 */
#include "speech/speech_output.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "app/csetting.h"
#include "platform/registry.h"
#include "platform/transcript.h"
#include "speech/common_preferences.h"
#include "speech/voice/stream_text.h"
#include "support/temp_config_home.h"

namespace {

// The backends wired together, as the program starts them, with silent backends.
class SpeechOutputTest : public ::testing::Test {
  protected:
    // Only the reader name varies. The engine and sound backends are the silent ones, and the
    // options carry the fixture's transcript.
    speech::SpeechOptions options(const char* reader) {
        speech::SpeechOptions o;
        o.reader = QString::fromLatin1(reader);
        o.engine = QStringLiteral("silent");
        o.sound = QStringLiteral("silent");
        o.soundFolder = dir_.filePath(QStringLiteral("sound/"));
        o.transcript = transcript_.get();
        return o;
    }
    // Each transcript record is one line of tab-separated fields: backend, call, then arguments.
    // Empty lines, such as the one after the final newline, are dropped.
    QStringList lines() const {
        return QString::fromUtf8(readAllBytes(dir_.filePath(QStringLiteral("t.txt"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Declared before the transcript and registry because their initialisers take paths inside
    // this folder, so it must exist when they run.
    QTemporaryDir dir_;
    std::unique_ptr<platform::Transcript> transcript_ =
        platform::Transcript::open(dir_.filePath(QStringLiteral("t.txt")));
    app::cSetting settings_;
    platform::Registry registry_{dir_.filePath(QStringLiteral("registry.reg"))};
    speech::CommonPreferences preferences_;
};

TEST_F(SpeechOutputTest, AnnouncementGoesThroughSoundEngineAndTranscriptInOrder) {
    speech::SpeechOutput output(options("silent"), settings_, registry_, preferences_);
    output.bridge().ReaderVoice(2, 0, QStringLiteral("Kontaktů 3"));
    output.voice().SpeakStream(speech::StreamMessage(QStringLiteral("Jana napsala: Ahoj|<t>x")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !output.voice().IsTextBoxSpeaking(); }, 10000));

    const QStringList said = lines();
    const auto at = [&](const QString& line) { return said.indexOf(line); };
    const qsizetype reader = at(QStringLiteral("reader\tVoice\t2\t0\tKontaktů 3"));
    const qsizetype sound = at(QStringLiteral("sound\tPlayEventSound\tend_news\t1"));
    ASSERT_GE(reader, 0) << said.join('\n').toStdString();
    ASSERT_GT(sound, reader) << said.join('\n').toStdString();
    // Takes the last engine utterance at or after the sound line, so the check does not depend on
    // utterances logged earlier.
    qsizetype speak = -1;
    for (qsizetype i = sound; i < said.size(); ++i) {
        if (said.at(i).startsWith(QStringLiteral("engine\tEngineSpeak\t"))) {
            speak = i;
        }
    }
    ASSERT_GT(speak, sound);
    // The '|' inside the message body is expected to reach the engine as a space, so the body
    // stays one utterance.
    EXPECT_TRUE(said.at(speak).contains(QStringLiteral("Jana napsala: Ahoj ")));
    EXPECT_EQ(said.filter(QStringLiteral("PlayEventSound")).size(), 1);  // the message named none
}

TEST_F(SpeechOutputTest, AbsentReaderAndUnknownBackends) {
    {
        speech::SpeechOutput output(options("absent"), settings_, registry_, preferences_);
        EXPECT_EQ(output.bridge().reader(), nullptr);
        // With no reader loaded, a reader call does nothing and returns 0.
        EXPECT_EQ(output.bridge().ReaderVoice(2, 0, QStringLiteral("nic")), 0);
    }
    speech::SpeechOptions bad = options("silent");
    bad.engine = QStringLiteral("loud");
    EXPECT_THROW(speech::SpeechOutput(bad, settings_, registry_, preferences_),
                 std::invalid_argument);
    bad = options("silent");
    bad.sound = QStringLiteral("bell");
    EXPECT_THROW(speech::SpeechOutput(bad, settings_, registry_, preferences_),
                 std::invalid_argument);
}

}  // namespace
