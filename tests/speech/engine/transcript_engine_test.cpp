/*
 * Checks that TranscriptEngine forwards every call to the engine it owns while writing one
 * tab-separated line per state-changing call to a transcript, and that createEngine picks a
 * backend from an exact kind name. The wrapped SilentEngine produces real end-of-stream
 * notifications, so the test also sees that the wrapper passes its inner engine's signals on.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "platform/transcript.h"
#include "speech/engine/engine_backends.h"
#include "speech/engine/espeak_engine.h"
#include "speech/engine/silent_engine.h"
#include "speech/engine/transcript_engine.h"
#include "support/qt_printers.h"
#include "support/temp_config_home.h"

namespace {

TEST(TranscriptEngineTest, RecordsEveryMutatingCallAndPassesNotificationsOn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("transcript.txt"));
    auto transcript = platform::Transcript::open(path);
    ASSERT_TRUE(transcript);
    // The wrapper takes ownership of the inner engine and only borrows the transcript, which is
    // declared first so it outlives the engine.
    speech::TranscriptEngine engine(
        std::make_unique<speech::SilentEngine>(nullptr, std::chrono::milliseconds(1)), *transcript);

    std::vector<qint32> ends;
    QObject::connect(&engine, &speech::SpeechEngine::notify, [&](qint32 kind, qint32 stream) {
        if (kind == speech::kEngineEndStream) {
            ends.push_back(stream);
        }
    });
    engine.EngineInit();
    EXPECT_EQ(engine.EngineEnumVoices(QString()), QStringList{"Tichý hlas"});
    engine.EngineSelectVoice(QStringLiteral("Tichý hlas"));
    engine.EngineSetRate(-4);
    engine.EngineSetVolume(80);
    EXPECT_EQ(engine.EngineGetRate(), -4);
    EXPECT_EQ(engine.EngineGetVolume(), 80);
    // Notification is switched on before speaking so the end of this stream is reported; the
    // lambda above keeps only end-of-stream kinds.
    engine.EngineSetNotify(true);
    const qint32 stream =
        engine.EngineSpeak(QStringLiteral("<pitch absmiddle=\"0\">Volá Petr\tSvoboda"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.empty(); }, 5000));
    EXPECT_EQ(ends, std::vector<qint32>{stream});
    engine.EngineStop();
    engine.EngineSetNotify(false);
    engine.EngineRelease();

    // Queries (the voice list and the rate and volume getters) leave no line; booleans are written
    // as 1 and 0, and the speak flags follow the text.
    EXPECT_EQ(QString::fromUtf8(readAllBytes(path)),
              "engine\tEngineInit\n"
              "engine\tEngineSelectVoice\tTichý hlas\n"
              "engine\tEngineSetRate\t-4\n"
              "engine\tEngineSetVolume\t80\n"
              "engine\tEngineSetNotify\t1\n"
              "engine\tEngineSpeak\t<pitch absmiddle=\"0\">Volá Petr\\tSvoboda\t0\n"
              "engine\tEngineStop\n"
              "engine\tEngineSetNotify\t0\n"
              "engine\tEngineRelease\n");
}

TEST(EngineBackendsTest, CreatesByKind) {
    EXPECT_NE(dynamic_cast<speech::EspeakEngine*>(speech::createEngine(QString()).get()), nullptr);
    EXPECT_NE(dynamic_cast<speech::EspeakEngine*>(speech::createEngine("espeak").get()), nullptr);
    EXPECT_NE(dynamic_cast<speech::SilentEngine*>(speech::createEngine("silent").get()), nullptr);
    // Kind names match case-sensitively, and an empty name gives the same backend as "espeak".
    EXPECT_THROW(speech::createEngine("Espeak"), std::invalid_argument);
    EXPECT_THROW(speech::createEngine("sapi"), std::invalid_argument);
}

}  // namespace
