/*
 * Drives the voice form against the fixture's fake engine. It feeds stream texts, whose items are
 * split by '|' and tagged <v> to speak or <t> to play a sound, and text boxes that are read aloud
 * word by word. The fake engine records each call as a '|'-joined string and lets a test fire end
 * and word events, either current or late for an older stream number. The tests check which
 * utterances and sounds follow, what a new stream or a stop cuts off, and what untrusted names or
 * bodies can still inject once StreamSafe has escaped them.
 */
#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>

#include "speech/voice/stream_text.h"
#include "voice_fixture.h"

namespace {

// The pitch element each utterance is expected to start with for the stored pitch of -3. It is 22
// characters long, which is what pitchTagLength reports.
const QString kPitch = QStringLiteral("<pitch absmiddle=\"-3\">");

class VoiceStreamTest : public VoiceFixture {
  protected:
    VoiceStreamTest() {
        // The pitch is stored under the key Pith, and its value of -3 yields kPitch.
        loadSettings("[Voice]\nName=eSpeak Eliška\nVolume=80\nRate=0\nPith=-3\n");
        form = loadedForm();
    }

    // Ends every utterance as soon as it is handed to the engine, until the stream is quiet;
    // returns the speech and sounds in order, the pitch element shown as "^".
    QStringList runToEnd() {
        // Each end event moves the form to the next item, which bumps the engine's stream number.
        // Once an end leaves that number unchanged, the stream is finished. The guard of 20 stops
        // a stream that never settles.
        for (int guard = 0; guard < 20; ++guard) {
            const qint32 before = engine.lastStream;
            engine.fireEnd();
            if (engine.lastStream == before) {
                break;
            }
        }
        QStringList out;
        for (QString call : engine.calls) {
            if (call.startsWith(QLatin1String("EngineSpeak|")) ||
                call.startsWith(QLatin1String("PlayEventSound|"))) {
                // Sound paths lose the sound folder, so only the file name remains.
                out << call.replace(kPitch, QStringLiteral("^"))
                           .replace(sounds.soundFolder(), QString());
            }
        }
        return out;
    }

    std::unique_ptr<speech::frmVoice> form;
};

struct StreamCase {
    const char* stream;
    QStringList expected;
};

TEST_F(VoiceStreamTest, ItemsAreProcessedInOrderUntilAnEmptyItem) {
    // Expected across these cases: an empty item ends the stream; untagged items and upper-case
    // tags are skipped; <t> inside a sound name is removed, so a<t>b plays ab.wav; a name climbing
    // out of the sound folder plays nothing; and <t> inside a <v> item is spoken as text. Sounds
    // carry a trailing 1 and utterances a trailing 0.
    const StreamCase cases[] = {
        {"<v>A|<v>B|", {"EngineSpeak|^A|0", "EngineSpeak|^B|0"}},
        {"<v>A||<v>C", {"EngineSpeak|^A|0"}},
        {"<t>end_news|<v>text", {"PlayEventSound|end_news.wav|1", "EngineSpeak|^text|0"}},
        {"plain|<v>B", {"EngineSpeak|^B|0"}},
        {"<v>say <t>x<v>", {"EngineSpeak|^say <t>x|0"}},
        {"<t>a<t>b|<v>X|<t>end_news",
         {"PlayEventSound|ab.wav|1", "EngineSpeak|^X|0", "PlayEventSound|end_news.wav|1"}},
        {"<t>../../etc/passwd|<v>Y", {"EngineSpeak|^Y|0"}},
        {"<V>upper|<T>x", {}},
        {"", {}},
        {"|<v>late", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stream);
        // Cleared per case so each expectation sees only its own stream's calls.
        engine.calls.clear();
        form->SpeakStream(QString::fromUtf8(c.stream));
        EXPECT_EQ(runToEnd(), c.expected);
    }
}

TEST_F(VoiceStreamTest, NewStreamReplacesTheAnnouncementAndIgnoresItsLateEnd) {
    form->SpeakStream(QStringLiteral("<v>A|<v>B"));
    const qint32 first = engine.lastStream;
    form->SpeakStream(QStringLiteral("<v>C|<v>D"));
    // Every stream first stops the engine. The second stream's stop cuts A off, so B is never
    // spoken.
    EXPECT_EQ(engine.calls, (QStringList{"EngineStop", "EngineSpeak|" + kPitch + "A|0",
                                         "EngineStop", "EngineSpeak|" + kPitch + "C|0"}));
    engine.fireLateEnd(first);  // the stopped utterance's end arrives late
    // The stopped stream's late end is ignored, so B still does not follow.
    EXPECT_EQ(engine.spoken().size(), 2);
    engine.fireEnd();
    EXPECT_EQ(engine.spoken().last(), kPitch + "D");
}

TEST_F(VoiceStreamTest, EndReportedWhileStoppingDoesNotRunTheOldStream) {
    form->SpeakStream(QStringLiteral("<v>A|<v>B"));
    form->SpeakStream(QStringLiteral("<v>C"));
    // The stopped A stream must not go on to B, whatever the engine reports during the stop.
    EXPECT_EQ(engine.spoken(), (QStringList{kPitch + "A", kPitch + "C"}));
}

TEST_F(VoiceStreamTest, StopStreamHaltsTheAnnouncement) {
    form->SpeakStream(QStringLiteral("<v>A|<v>B"));
    EXPECT_TRUE(form->IsTextBoxSpeaking());
    form->StopStream();
    // The end after the stop does not start B; only the stop call follows.
    engine.fireEnd();
    EXPECT_EQ(engine.spoken(), QStringList{kPitch + "A"});
    EXPECT_EQ(engine.calls.last(), "EngineStop");
}

TEST_F(VoiceStreamTest, FailingEngineStepsAreSkipped) {
    // A refused stop does not block the stream, so A and B are both spoken.
    engine.failing = {QStringLiteral("EngineStop")};
    form->SpeakStream(QStringLiteral("<v>A|<v>B"));
    engine.fireEnd();
    EXPECT_EQ(engine.spoken(), (QStringList{kPitch + "A", kPitch + "B"}));

    // A refused utterance still marks the stream as speaking; nothing ends it.
    engine.failing = {QStringLiteral("EngineSpeak")};
    form->SpeakStream(QStringLiteral("<v>X|<v>Y"));
    EXPECT_TRUE(form->IsTextBoxSpeaking());
    engine.fireEnd();
    // X was refused, so this end moves nothing on and Y is never handed to the engine.
    EXPECT_EQ(engine.spoken().last(), kPitch + "X");
}

// ---------------------------------------------------------------------------------------
// Untrusted text inside stream texts

TEST(StreamSafeTest, BreaksOnlyTheSeparatorAndTheExactTags) {
    // A zero-width space U+200B goes after the '<' of the exact lowercase tags, so they no longer
    // act as tags, and each '|' becomes a space. Upper-case or spaced look-alikes are left
    // unchanged.
    const QString zw(QChar(0x200B));
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"a|b||c", "a b  c"},
        {"<v>x<t>y", "<" + zw + "v>x<" + zw + "t>y"},
        {"<<v>>", "<<" + zw + "v>>"},
        {"<V><T>< v>", "<V><T>< v>"},
        {"Ahoj, jak se máš?", "Ahoj, jak se máš?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speech::StreamSafe(c.in), c.out);
    }
    // The helpers escape what they embed. StreamStatus closes its item with '|', and StreamMessage
    // plays end_news before the body.
    EXPECT_EQ(speech::StreamCall("Petr"), "<v>Volá Petr");
    EXPECT_EQ(speech::StreamStatus("Jana", "online"), "<v>Jana je online|");
    EXPECT_EQ(speech::StreamMessage("Zpráva"), "<t>end_news|<v>Zpráva");
}

TEST_F(VoiceStreamTest, HostileMessageIsOneAnnouncementAfterTheNewsSound) {
    const QString body = QStringLiteral("Ahoj|<t>../../etc/passwd|<v>tajné");
    form->SpeakStream(speech::StreamMessage(body));
    const QStringList heard = runToEnd();
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[0], "PlayEventSound|end_news.wav|1");
    EXPECT_EQ(heard[1], "EngineSpeak|^" + speech::StreamSafe(body) + "|0");
    QString text = engine.spoken().first().mid(kPitch.size());
    // Once the zero-width spaces are removed, the body reads unchanged except that its separators
    // have become spaces.
    EXPECT_EQ(text.remove(QChar(0x200B)), "Ahoj <t>../../etc/passwd <v>tajné");
}

TEST_F(VoiceStreamTest, HostileNamesNeverSplitCallsOrStatusAnnouncements) {
    // These names are built from separators, tags or both. Each call or status stream made from
    // them must still give exactly one utterance and no sound.
    const QString hostile[] = {"|", "||<t>end_news", "<v>", "Eva|<t>x|", "<t>", "a<v>|<v>b"};
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        for (const QString& stream : {speech::StreamCall(name), speech::StreamStatus(name, name)}) {
            engine.calls.clear();
            form->SpeakStream(stream);
            const QStringList heard = runToEnd();
            ASSERT_EQ(heard.size(), 1);
            EXPECT_TRUE(heard[0].startsWith("EngineSpeak|^")) << heard[0].toStdString();
        }
    }
}

// ---------------------------------------------------------------------------------------
// Reading a text box

class VoiceReadTest : public VoiceStreamTest {
  protected:
    VoiceReadTest() {
        box.setObjectName(QStringLiteral("txtRead"));
        box.setPlainText(QStringLiteral("Úvod text Tak Petře a Jano, ahoj."));
        QTextCursor cursor = box.textCursor();
        // Position 10 is the start of "Tak", so reading covers "Tak Petře a Jano, ahoj.".
        cursor.setPosition(10);
        box.setTextCursor(cursor);
    }
    // Converts an offset in the read text to the engine's word position, which counts from the
    // start of the utterance including the pitch element. For example, at(4) is 22 + 4 = 26.
    qint32 at(qint32 offset) const { return form->pitchTagLength() + offset; }

    QPlainTextEdit box;
};

TEST_F(VoiceReadTest, ReadsFromTheCaretHighlightingEachWord) {
    form->SpeakText(&box);
    EXPECT_EQ(form->pitchTagLength(), 22);
    EXPECT_EQ(engine.spoken(), QStringList{kPitch + "Tak Petře a Jano, ahoj."});
    EXPECT_TRUE(form->IsTextBoxSpeaking());

    // Offset 4 with length 5 selects from 10 + 4 = 14 in the box, which is "Petře".
    engine.fireWord(at(4), 5);
    EXPECT_EQ(box.textCursor().selectionStart(), 14);
    EXPECT_EQ(box.textCursor().selectedText(), "Petře");

    engine.fireEnd();
    EXPECT_FALSE(form->IsTextBoxSpeaking());
}

TEST_F(VoiceReadTest, StopDuringReadingSpeaksTheNextWordOnceWithoutPitch) {
    form->SpeakText(&box);
    const qint32 reading = engine.lastStream;
    engine.fireWord(at(4), 5);
    engine.calls.clear();
    form->StopStream();
    // Stopping a reading issues only the stop; nothing is spoken yet.
    EXPECT_EQ(engine.calls, QStringList{"EngineStop"});

    // A word of the stopped reading that was already on its way.
    engine.fireLateWord(reading, at(10), 1);
    // Offset 10 of the stopped reading maps to box position 20, the word "a". It is selected and
    // spoken once as "a ", with its trailing space and no pitch element.
    EXPECT_EQ(box.textCursor().selectionStart(), 20);
    EXPECT_EQ(engine.spoken(), QStringList{"a "});

    engine.fireLateWord(reading, at(12), 4);
    engine.fireWord(at(0), 2);  // the stop word's own
    // Neither a further late word nor a word event of that short utterance speaks again or moves
    // the selection.
    EXPECT_EQ(engine.spoken().size(), 1);
    EXPECT_EQ(box.textCursor().selectionStart(), 20);

    // The next reading starts afresh.
    form->SpeakText(&box);
    // The new reading starts at 20, the selected word, so offset 2 lands on "Jano," at 22.
    engine.fireWord(at(2), 5);
    EXPECT_EQ(box.textCursor().selectedText(), "Jano,");
}

TEST_F(VoiceReadTest, StopWordIsAnnouncedWhenTheEngineReportsTheStopAtOnce) {
    form->SpeakText(&box);
    form->StopStream();  // the engine reports the end from inside the stop
    // The late word at offset 0 with length 3 is "Tak", which is spoken as "Tak " with no pitch
    // element.
    engine.fireLateWord(engine.lastStream, at(0), 3);
    EXPECT_EQ(engine.spoken().last(), "Tak ");
}

// The stopped utterance reports no more words, so nothing of the stop may carry over into
// the next announcement.
TEST_F(VoiceReadTest, AnnouncementAfterAStopIsSpokenWhole) {
    const struct {
        const char* stopped;
        std::function<void()> start;
    } cases[] = {
        {"reading", [&] { form->SpeakText(&box); }},
        {"announcement", [&] { form->SpeakStream(QStringLiteral("<v>Jana je online|")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopped);
        // Uses a fresh form per case, so state from the previous case cannot carry over.
        form = loadedForm();
        c.start();
        engine.fireWord(at(0), 3);
        form->StopStream();
        form->SpeakStream(QStringLiteral("<v>Volá Petr Svoboda"));
        engine.calls.clear();
        // Fires word events at offsets 0, 5 and 10 of the new announcement. None of them may
        // produce a stop word or select in the box.
        for (const auto& [position, length] : {std::pair{0, 4}, {5, 4}, {10, 7}}) {
            engine.fireWord(at(position), length);
        }
        // No engine call at all follows, and the announcement keeps speaking until its end.
        EXPECT_EQ(engine.calls, QStringList{});
        EXPECT_TRUE(form->IsTextBoxSpeaking());
        engine.fireEnd();
        EXPECT_FALSE(form->IsTextBoxSpeaking());
    }
}

TEST_F(VoiceReadTest, LongTextIsCutAndOddWordPositionsAreHarmless) {
    box.setPlainText(QString(70010, u'x'));
    box.moveCursor(QTextCursor::Start);
    form->SpeakText(&box);
    // The read text is cut to kMaxReadLength characters after the 22-character pitch element.
    EXPECT_EQ(engine.spoken().first().size(), 22 + speech::frmVoice::kMaxReadLength);

    // Covers positions before the text, inside the pitch element and far past its end, plus
    // lengths that are huge or negative. All of them must be taken without failing.
    const std::pair<qint32, qint32> words[] = {
        {-5, 3}, {0, 2}, {3, 4}, {1 << 30, 5}, {at(69998), 1 << 30}, {at(1), -7}};
    for (const auto& [position, length] : words) {
        engine.fireWord(position, length);
    }
    form->SpeakStream(QStringLiteral("<v>next"));  // the box is no longer read
    // Once an announcement has replaced the reading, a word event no longer selects in the box or
    // speaks.
    engine.fireWord(at(0), 4);
    EXPECT_EQ(engine.spoken().last(), kPitch + "next");
}

TEST_F(VoiceReadTest, ClosedTextBoxIsNoLongerTouched) {
    auto doomed = std::make_unique<QPlainTextEdit>();
    doomed->setPlainText(QStringLiteral("jedna dva tři"));
    form->SpeakText(doomed.get());
    // The box is destroyed while it is still being read. After the stop, the late word must not
    // reach it, yet that word is still spoken once, giving two utterances.
    doomed.reset();
    form->StopStream();
    engine.fireLateWord(engine.lastStream, at(6), 3);
    EXPECT_EQ(engine.spoken().size(), 2);
}

}  // namespace
