#include <gtest/gtest.h>

#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "speech/engine/espeak_engine.h"
#include "support/qt_printers.h"

namespace {

using speech::kEngineEndStream;
using speech::kEngineWord;

// ALSA reads its configuration once per process, at its first use: point "default" at a
// null device before anything in this test program can open ALSA. A configuration already
// given by the environment is kept.
const bool kNullSoundDevice = [] {
    if (!qEnvironmentVariableIsEmpty("ALSA_CONFIG_PATH")) {
        return false;
    }
    static QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("null.conf")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write("pcm.!default { type null }\n");
    file.close();
    qputenv("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + file.fileName().toUtf8());
    return true;
}();

struct Note {
    qint32 kind;
    qint32 stream;
    qint32 position;
    qint32 length;
};

class EspeakEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<speech::EspeakEngine>();
        engine->EngineInit();
        engine->EngineSetNotify(true);
        QObject::connect(
            engine.get(), &speech::SpeechEngine::notify,
            [this](qint32 kind, qint32 stream, qint32, qint32 position, qint32, qint32 length) {
                notes.push_back({kind, stream, position, length});
            });
    }

    qsizetype count(qint32 kind, qint32 stream) const {
        return std::count_if(notes.begin(), notes.end(),
                             [&](const Note& n) { return n.kind == kind && n.stream == stream; });
    }

    QStringList wordsOf(qint32 stream, const QString& text) const {
        QStringList words;
        for (const Note& n : notes) {
            if (n.kind == kEngineWord && n.stream == stream) {
                words << text.mid(n.position, n.length);
            }
        }
        return words;
    }

    bool waitFor(qint32 kind, qint32 stream) {
        return QTest::qWaitFor([&] { return count(kind, stream) > 0; }, 20000);
    }

    std::unique_ptr<speech::EspeakEngine> engine;
    std::vector<Note> notes;
};

// Speaks `text` and waits for its end; false when the end does not come.
bool speakToTheEnd(speech::EspeakEngine& engine, const QString& text) {
    bool ended = false;
    const QMetaObject::Connection connection =
        QObject::connect(&engine, &speech::SpeechEngine::notify,
                         [&](qint32 kind) { ended |= kind == kEngineEndStream; });
    engine.EngineSpeak(text, 0);
    const bool done = QTest::qWaitFor([&] { return ended; }, 10000);
    QObject::disconnect(connection);
    return done;
}

// The voice dialog's close box releases the engine and its next use initialises it again,
// possibly without saying anything before the next release. Run in a fresh process (the
// first initialisation of espeak-ng matters) under an alarm, so that a hang fails the test
// instead of stalling the suite.
TEST(EspeakEngineDeathTest, ReleasingAReinitialisedEngineNeverBlocks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto cycle = [] {
        alarm(20);  // SIGALRM ends a blocked child
        speech::EspeakEngine engine;
        engine.EngineSetNotify(true);
        engine.EngineInit();
        const bool first = speakToTheEnd(engine, QStringLiteral("Ahoj"));
        engine.EngineRelease();
        engine.EngineInit();
        QTest::qWait(100);  // the dialog is open; nothing is said
        engine.EngineRelease();
        engine.EngineInit();
        const bool again = speakToTheEnd(engine, QStringLiteral("Nazdar"));
        engine.EngineRelease();
        std::fprintf(stderr, "first utterance ended: %d, after re-initialisation: %d\n", first,
                     again);
        std::_Exit(first && again ? 0 : 1);
    };
    EXPECT_EXIT(cycle(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EspeakEngineTest, CzechVoicesComeFirst) {
    const QStringList voices = engine->EngineEnumVoices(QString());
    ASSERT_FALSE(voices.isEmpty());
    EXPECT_EQ(voices.first().toLower(), "czech");
    EXPECT_GT(voices.size(), 10);
    EXPECT_NO_THROW(engine->EngineSelectVoice(voices.first()));
    EXPECT_NO_THROW(engine->EngineSelectVoice(QStringLiteral("cs")));  // by language
    EXPECT_THROW(engine->EngineSelectVoice(QStringLiteral("žádný hlas")), speech::EngineError);
}

TEST_F(EspeakEngineTest, WordNotificationsSelectTheWordsOfTheText) {
    struct Case {
        QString text;
        QStringList words;
    };
    const Case cases[] = {
        {QStringLiteral("<pitch absmiddle=\"-3\">Žluťoučký kůň úpěl ďábelské ódy"),
         {"Žluťoučký", "kůň", "úpěl", "ďábelské", "ódy"}},
        // A character outside the BMP is two UTF-16 units but one character for espeak-ng.
        {QStringLiteral("<pitch absmiddle=\"4\">𝄞 ahoj světe"), {"ahoj", "světe"}},
        {QStringLiteral("<pitch absmiddle=\"5\">"), {}},  // the element only: nothing said
    };
    for (const Case& c : cases) {
        const qint32 stream = engine->EngineSpeak(c.text, 0);
        ASSERT_GT(stream, 0);
        ASSERT_TRUE(waitFor(kEngineEndStream, stream)) << c.text.toStdString();
        const QStringList words = wordsOf(stream, c.text);
        EXPECT_EQ(words, c.words) << words.join('|').toStdString();
        EXPECT_EQ(count(kEngineEndStream, stream), 1);
        EXPECT_EQ(notes.back().kind, kEngineEndStream);
    }
}

TEST_F(EspeakEngineTest, MarkupIsNotInterpretedAndNothingToSayStillEnds) {
    const QString text = QStringLiteral("a <b>tučně</b> &amp; dál");
    const qint32 stream = engine->EngineSpeak(text, 0);
    ASSERT_TRUE(waitFor(kEngineEndStream, stream));
    const QStringList words = wordsOf(stream, text);
    EXPECT_TRUE(words.contains("tučně")) << words.join('|').toStdString();
    EXPECT_TRUE(words.contains("dál")) << words.join('|').toStdString();

    const qint32 empty = engine->EngineSpeak(QStringLiteral("<pitch absmiddle=\"0\">  "), 0);
    ASSERT_TRUE(waitFor(kEngineEndStream, empty));
    EXPECT_EQ(count(kEngineWord, empty), 0);
}

TEST_F(EspeakEngineTest, StopEndsPromptlyWithoutStaleNotifications) {
    const QString longText = QStringLiteral(
        "Toto je dlouhá zpráva, která se čte ještě dlouho poté, co ji uživatel přeruší, "
        "protože má mnoho slov a několik vět. Druhá věta je také dlouhá a nikdo ji nedoposlouchá.");
    const qint32 first = engine->EngineSpeak(longText, 0);
    ASSERT_TRUE(waitFor(kEngineWord, first));
    engine->EngineStop();
    ASSERT_EQ(count(kEngineEndStream, first), 1);  // delivered by EngineStop itself

    const qsizetype before = static_cast<qsizetype>(notes.size());
    const qint32 second = engine->EngineSpeak(QStringLiteral("Volá Petr Svoboda"), 0);
    ASSERT_TRUE(waitFor(kEngineEndStream, second));
    QTest::qWait(50);
    for (qsizetype i = before; i < static_cast<qsizetype>(notes.size()); ++i) {
        EXPECT_EQ(notes[static_cast<std::size_t>(i)].stream, second);
    }
    EXPECT_EQ(wordsOf(second, QStringLiteral("Volá Petr Svoboda")),
              QStringList({"Volá", "Petr", "Svoboda"}));
    EXPECT_EQ(count(kEngineEndStream, first), 1);
}

// What the silent engine mirrors: speaking anew from a word notification ends the utterance
// whose word it was, drops its later words, and the new one is reported in full.
TEST_F(EspeakEngineTest, SpeakingFromAWordHandlerDropsTheRestOfTheReplacedUtterance) {
    const QString replaced = QStringLiteral("Volá Petr Svoboda, přijmout hovor? ano ne");
    const QString text = QStringLiteral("jedna dva tři");
    qint32 first = 0;
    qint32 second = 0;
    QObject::connect(
        engine.get(), &speech::SpeechEngine::notify,
        [&](qint32 kind, qint32 stream, qint32, qint32 position, qint32, qint32 length) {
            if (kind == kEngineWord && stream == first && second == 0 &&
                replaced.mid(position, length).startsWith(QStringLiteral("Svoboda"))) {
                second = engine->EngineSpeak(text, 0);
            }
        });
    first = engine->EngineSpeak(replaced, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second != 0; }, 20000))
        << wordsOf(first, replaced).join('|').toStdString();
    ASSERT_TRUE(waitFor(kEngineEndStream, second));
    QTest::qWait(50);
    EXPECT_EQ(wordsOf(first, replaced), QStringList({"Volá", "Petr", "Svoboda"}));
    EXPECT_EQ(count(kEngineEndStream, first), 1);
    EXPECT_EQ(wordsOf(second, text), QStringList({"jedna", "dva", "tři"}));
    EXPECT_EQ(count(kEngineEndStream, second), 1);
}

TEST_F(EspeakEngineTest, ReleaseWhileSpeakingThenInitialiseAgain) {
    EXPECT_THROW(speech::EspeakEngine().EngineInit(), speech::EngineError);  // one at a time
    const qint32 stream = engine->EngineSpeak(QStringLiteral("Tohle se nedořekne až do konce."), 0);
    engine->EngineRelease();
    EXPECT_EQ(count(kEngineEndStream, stream), 1);
    engine.reset();

    speech::EspeakEngine again;
    again.EngineInit();
    again.EngineSetNotify(true);
    std::vector<qint32> ends;
    QObject::connect(&again, &speech::SpeechEngine::notify, [&](qint32 kind, qint32 s) {
        if (kind == kEngineEndStream) {
            ends.push_back(s);
        }
    });
    const qint32 next = again.EngineSpeak(QStringLiteral("Ahoj"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.empty(); }, 20000));
    EXPECT_EQ(ends, std::vector<qint32>{next});
    again.EngineSpeak(QStringLiteral("Zničeno uprostřed řeči, bez čekání."), 0);
}  // `again` is destroyed while speaking

}  // namespace
