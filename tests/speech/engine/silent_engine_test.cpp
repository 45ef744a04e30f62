/*
 * Exercises SilentEngine, which reports word and end notifications on a per-character clock
 * without making sound. The fixture builds a fast engine, initialises it, turns notifications on
 * and records each one as a Note, so tests read words back from the text by position and length.
 * The cases cover skipping a leading pitch element, texts with nothing to say, synchronous ends
 * from stopping or speaking anew, handlers that speak again from inside a notification, and pacing
 * measured from each utterance's own start. Engines made without EngineSetNotify(true) stay
 * silent.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <utility>
#include <vector>

#include "speech/engine/silent_engine.h"
#include "support/qt_printers.h"

namespace {

using speech::kEngineEndStream;
using speech::kEngineWord;

// Position and length index the spoken text in UTF-16 units, so text.mid(position, length) yields
// the word.
struct Note {
    qint32 kind;
    qint32 stream;
    qint32 position;
    qint32 length;
};

// A fast silent engine (1 ms per character) with its notifications collected.
class SilentEngineTest : public ::testing::Test {
  protected:
    SilentEngineTest() : engine(nullptr, std::chrono::milliseconds(1)) {
        engine.EngineInit();
        engine.EngineSetNotify(true);
        // The third and fifth signal arguments are not recorded.
        QObject::connect(
            &engine, &speech::SpeechEngine::notify,
            [this](qint32 kind, qint32 stream, qint32, qint32 position, qint32, qint32 length) {
                notes.push_back({kind, stream, position, length});
            });
    }

    // Tests expect each stream to end exactly once, so this counts rather than finds.
    qsizetype endsOf(qint32 stream) const {
        return std::count_if(notes.begin(), notes.end(), [stream](const Note& n) {
            return n.kind == kEngineEndStream && n.stream == stream;
        });
    }

    // qWaitFor runs the event loop, which is where the timed notifications are delivered.
    bool waitForEnd(qint32 stream) {
        return QTest::qWaitFor([&] { return endsOf(stream) > 0; }, 5000);
    }

    speech::SilentEngine engine;
    std::vector<Note> notes;
};

TEST_F(SilentEngineTest, ReportsEachWordAfterThePitchElementThenTheEnd) {
    const QString text = QStringLiteral("<pitch absmiddle=\"-3\">Dobrý den,  Žofie\tŘíhová ");
    const qint32 stream = engine.EngineSpeak(text, 0);
    ASSERT_GT(stream, 0);
    // The 22-character element is skipped, so the first word is at 22 and spans 5.
    ASSERT_TRUE(waitForEnd(stream));

    QStringList words;
    for (const Note& n : notes) {
        EXPECT_EQ(n.stream, stream);
        if (n.kind == kEngineWord) {
            words << text.mid(n.position, n.length);
        }
    }
    // Words split at any whitespace run, including the double space, tab and trailing space;
    // punctuation stays with its word.
    EXPECT_EQ(words, QStringList({"Dobrý", "den,", "Žofie", "Říhová"}));
    EXPECT_EQ(notes[0].position, 22);
    EXPECT_EQ(notes[0].length, 5);
    EXPECT_EQ(notes.back().kind, kEngineEndStream);
    EXPECT_EQ(endsOf(stream), 1);
}

TEST_F(SilentEngineTest, EmptyAndMalformedElementTextsStillEndOnce) {
    const qint32 empty = engine.EngineSpeak(QStringLiteral("<pitch absmiddle=\"0\">"), 0);
    ASSERT_TRUE(waitForEnd(empty));
    // An element with nothing after it still yields its single end notification.
    EXPECT_EQ(notes.size(), 1u);

    notes.clear();
    // Not an element: spoken from the first character.
    const QString text = QStringLiteral("<pitch absmiddle=x> ano");
    const qint32 stream = engine.EngineSpeak(text, 0);
    ASSERT_TRUE(waitForEnd(stream));
    // Three words, "<pitch", "absmiddle=x>" and "ano", then the end.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(text.mid(notes[0].position, notes[0].length), "<pitch");
    EXPECT_EQ(text.mid(notes[2].position, notes[2].length), "ano");
}

TEST_F(SilentEngineTest, StopEndsTheStreamAtOnceAndExactlyOnce) {
    speech::SilentEngine slow;  // normal pace: still speaking when stopped
    slow.EngineSetNotify(true);
    QSignalSpy spy(&slow, &speech::SpeechEngine::notify);
    const qint32 first = slow.EngineSpeak(QStringLiteral("Volá Petr Svoboda a dlouho nic"), 0);
    // Speaking while still speaking ends the running stream before returning, as the spy already
    // holding one note shows.
    const qint32 second = slow.EngineSpeak(QStringLiteral("Nová zpráva"), 0);  // stops the first
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toInt(), kEngineEndStream);
    EXPECT_EQ(spy[0][1].toInt(), first);
    EXPECT_NE(second, first);

    slow.EngineStop();
    ASSERT_EQ(spy.size(), 2);  // synchronous: the end arrives before EngineStop returns
    EXPECT_EQ(spy[1][0].toInt(), kEngineEndStream);
    EXPECT_EQ(spy[1][1].toInt(), second);
    // With nothing speaking, a second stop emits nothing, and the wait shows nothing arrives late
    // either.
    slow.EngineStop();  // nothing left to end
    QTest::qWait(100);
    EXPECT_EQ(spy.size(), 2);
}

TEST_F(SilentEngineTest, HandlerMaySpeakAgainFromTheEndNotification) {
    qint32 chained = 0;
    QObject::connect(&engine, &speech::SpeechEngine::notify, [&](qint32 kind, qint32 stream) {
        if (kind == kEngineEndStream && chained == 0) {
            // Speaking from inside the end notification must start a new stream, not reopen the
            // finished one.
            chained = engine.EngineSpeak(QStringLiteral("další"), 0);
            EXPECT_NE(chained, stream);
        }
    });
    const qint32 first = engine.EngineSpeak(QStringLiteral("první"), 0);
    ASSERT_TRUE(waitForEnd(first));
    ASSERT_TRUE(waitForEnd(chained));
    EXPECT_EQ(endsOf(first), 1);
    EXPECT_EQ(endsOf(chained), 1);
}

// As with espeak-ng: a handler that speaks anew from a word notification ends the utterance
// whose word it was (its later words are dropped), and the new one is paced from its own
// start instead of the old one's clock.
TEST_F(SilentEngineTest, AnUtteranceStartedFromAWordHandlerIsPacedFromItsOwnStart) {
    // At 10 ms per character, a word is due at its offset times ten: "dva" at offset 6 is due
    // after 60 ms, "tři" at 10 after 100 ms, and the end at length 13 after 130 ms.
    speech::SilentEngine paced(nullptr, std::chrono::milliseconds(10));
    paced.EngineSetNotify(true);
    const QString replaced = QStringLiteral("Volá Petr Svoboda, přijmout hovor? ano ne");
    const QString text = QStringLiteral("jedna dva tři");
    QElapsedTimer sinceSpoken;
    qint32 first = 0;
    qint32 second = 0;
    struct Heard {
        qint32 kind, stream;
        QString word;
        qint64 atMs;
    };
    std::vector<Heard> heard;
    QObject::connect(
        &paced, &speech::SpeechEngine::notify,
        [&](qint32 kind, qint32 stream, qint32, qint32 position, qint32, qint32 length) {
            const QString& source = stream == first ? replaced : text;
            heard.push_back({kind, stream, source.mid(position, length),
                             second != 0 ? sinceSpoken.elapsed() : -1});
            if (kind == kEngineWord && stream == first &&
                source.mid(position, length) == QStringLiteral("hovor?")) {
                sinceSpoken.start();
                // Replacing the utterance on "hovor?" drops its remaining "ano" and "ne", leaving
                // only its end.
                second = paced.EngineSpeak(text, 0);
            }
        });
    first = paced.EngineSpeak(replaced, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
                return h.kind == kEngineEndStream && h.stream == second;
            });
        },
        5000));

    QStringList words;
    for (const Heard& h : heard) {
        if (h.stream == first) {
            words << (h.kind == kEngineWord ? h.word : QStringLiteral("<end>"));
        }
    }
    EXPECT_EQ(words, QStringList({"Volá", "Petr", "Svoboda,", "přijmout", "hovor?", "<end>"}));
    // Each of the new utterance's words, and its end, no earlier than its place in the text.
    const std::vector<std::pair<QString, qint64>> due = {
        {"jedna", 0}, {"dva", 60}, {"tři", 100}, {"<end>", 130}};
    std::vector<std::pair<QString, qint64>> arrived;
    for (const Heard& h : heard) {
        if (h.stream == second) {
            arrived.push_back({h.kind == kEngineWord ? h.word : QStringLiteral("<end>"), h.atMs});
        }
    }
    ASSERT_EQ(arrived.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i) {
        EXPECT_EQ(arrived[i].first, due[i].first);
        // Only a lower bound is checked, since timers may fire late but must not fire early.
        EXPECT_GE(arrived[i].second, due[i].second) << due[i].first.toStdString();
    }
}

TEST_F(SilentEngineTest, NotifyOffIsQuiet) {
    speech::SilentEngine quiet(nullptr, std::chrono::milliseconds(1));
    QSignalSpy spy(&quiet, &speech::SpeechEngine::notify);
    quiet.EngineSpeak(QStringLiteral("ticho"), 0);
    QTest::qWait(50);
    EXPECT_EQ(spy.size(), 0);
    // The engine lists a single voice and refuses any other name.
    EXPECT_EQ(quiet.EngineEnumVoices(QString()), QStringList{"Tichý hlas"});
    EXPECT_THROW(quiet.EngineSelectVoice(QStringLiteral("Jiný")), speech::EngineError);
}

}  // namespace
