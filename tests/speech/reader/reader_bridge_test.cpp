/*
 * Tests ReaderBridge, which holds one Reader, checks its version, routes speech and braille to it,
 * swallows its failures and handles its loss. A RecordingReader logs each call as a pipe-separated
 * string, and its flags and failure callbacks simulate a dropped connection. The fixture counts
 * error dialogs and reader-lost callbacks through the bridge's hooks. The tests pin down the loss
 * policy: the first call that finds the reader gone tries one reconnect, later calls in the same
 * loss are skipped until the reader answers again, and only a focus announcement that still cannot
 * reach it drops the reader and runs the lost handler.
 */
#include "speech/reader/reader_bridge.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/transcript.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

namespace {

using speech::ReaderBridge;
using speech::ReaderError;

// These error texts are expected verbatim; the fixture's error hook stores each as title, colon,
// text.
const QString kNoSupport = QStringLiteral("Nezdařilo se spustit podporu Orneta.");
const QString kBadVersion = QStringLiteral("Chyba verze hlasové podpory Orneta.");

class ReaderBridgeTest : public ::testing::Test {
  protected:
    // The first hook records each error dialog as one string and the second counts reader losses;
    // naming the main window makes AddRef and Release calls show which window registered.
    ReaderBridgeTest()
        : bridge(ReaderBridge::Hooks{[this](const QString& text, const QString& title) {
                                         errors << title + QStringLiteral(": ") + text;
                                     },
                                     [this] { ++readerLost; }}) {
        mainWindow.setObjectName(QStringLiteral("frmMain"));
        bridge.setMainWindow(&mainWindow);
    }

    // Hands the bridge a recording reader and connects; returns the reader.
    RecordingReader& connect(bool braille, bool registerIt = true) {
        auto owned = std::make_unique<RecordingReader>();
        RecordingReader& reader = *owned;
        reader.braille = braille;
        bridge.setReader(std::move(owned));
        bridge.ReaderConnect(registerIt);
        // The log is cleared so each test sees only the calls it makes after connecting.
        reader.calls.clear();
        return reader;
    }

    QObject mainWindow;
    QStringList errors;
    int readerLost = 0;
    // Declared last so it is destroyed first, before the members its hooks write to.
    ReaderBridge bridge;
};

TEST_F(ReaderBridgeTest, ConnectRegistersChecksAndReadsBraille) {
    auto owned = std::make_unique<RecordingReader>();
    RecordingReader& reader = *owned;
    reader.braille = true;
    bridge.setReader(std::move(owned));
    bridge.ReaderConnect(true);
    // Registering sends AddRef with the main window before GetVer; braille availability follows
    // the reader's braille flag at each connect, and a connect without registering sends no
    // AddRef.
    EXPECT_EQ(reader.calls, (QStringList{"AddRef|frmMain", "GetVer"}));
    EXPECT_TRUE(bridge.brailleAvailable());
    EXPECT_TRUE(errors.isEmpty());

    reader.calls.clear();
    reader.braille = false;
    bridge.ReaderConnect(false);
    EXPECT_EQ(reader.calls, (QStringList{"GetVer"}));
    EXPECT_FALSE(bridge.brailleAvailable());

    reader.calls.clear();
    bridge.ReaderDisconnect();
    EXPECT_EQ(reader.calls, (QStringList{"Release|frmMain"}));
}

// Only 2.1 is accepted, and 2.10 is rejected too, so the minor number is compared as a number.
// After a version error the reader is kept and still gets Voice calls.
TEST_F(ReaderBridgeTest, VersionOtherThan21ShowsVersionErrorAndKeepsTheReader) {
    struct Case {
        qint32 major, minor;
        bool complains;
    };
    for (const Case& c : {Case{2, 1, false}, Case{2, 0, true}, Case{3, 1, true}, Case{1, 2, true},
                          Case{2, 10, true}}) {
        errors.clear();
        auto owned = std::make_unique<RecordingReader>();
        owned->major = c.major;
        owned->minor = c.minor;
        RecordingReader& reader = *owned;
        bridge.setReader(std::move(owned));
        bridge.ReaderCheck();
        EXPECT_EQ(errors, c.complains ? QStringList{"Ornet: " + kBadVersion} : QStringList{})
            << c.major << "." << c.minor;
        bridge.ReaderVoice(2, 0, QStringLiteral("dál"));
        EXPECT_EQ(reader.calls.last(), QStringLiteral("Voice|2|0|dál"));
    }
}

// Without a reader, connect and check show the no-support error each time; every other call does
// nothing and returns 0 or an empty name, and the lost handler never runs.
TEST_F(ReaderBridgeTest, WithoutReaderCheckComplainsEachTimeAndAllElseDoesNothing) {
    bridge.ReaderConnect(true);
    EXPECT_EQ(errors, QStringList{"Ornet: " + kNoSupport});
    bridge.ReaderCheck();
    EXPECT_EQ(errors, (QStringList{"Ornet: " + kNoSupport, "Ornet: " + kNoSupport}));

    EXPECT_EQ(bridge.ReaderVoice(3, 0, QStringLiteral("x")), 0);
    bridge.ReaderFocusVoice(QStringLiteral("a"), QStringLiteral("b"), nullptr, nullptr, 0, true,
                            false, 1);
    bridge.ReaderBrailleText(0, QStringLiteral("x"));
    bridge.ReaderAddBrailleRole(3);
    bridge.ReaderSetReadCont(true);
    bridge.ReaderDisconnect();
    EXPECT_EQ(bridge.ReaderVoiceName(), QString());
    EXPECT_FALSE(bridge.brailleAvailable());
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(readerLost, 0);
}

// Actions 1 and 2 speak and also braille the text at the given offset, while 3 and 4 only speak.
// noSpeech skips Voice and makes the result 0 instead of the reader's 7; noBraille, or a reader
// without a display, skips the braille call.
TEST_F(ReaderBridgeTest, VoiceRoutesSpeechAndBraille) {
    struct Case {
        const char* name;
        qint32 action;
        bool noSpeech, noBraille, braille;
        QStringList calls;
    };
    const QString speak = QStringLiteral("Voice|%1|0|Kontaktů 12");
    const QString dots = QStringLiteral("BrailleWithOffset|Kontaktů 12|4");
    const Case cases[] = {
        {"speak and braille", 2, false, false, true, {speak.arg(2), dots}},
        {"action 1 brailles too", 1, false, false, true, {speak.arg(1), dots}},
        {"query is not brailled", 3, false, false, true, {speak.arg(3)}},
        {"silence is not brailled", 4, false, false, true, {speak.arg(4)}},
        {"braille only", 2, true, false, true, {dots}},
        {"speech only", 2, false, true, true, {speak.arg(2)}},
        {"no display", 2, false, false, false, {speak.arg(2)}},
        {"nothing at all", 2, true, false, false, {}},
    };
    for (const Case& c : cases) {
        RecordingReader& reader = connect(c.braille);
        reader.voiceResult = 7;
        const qint32 result = bridge.ReaderVoice(c.action, 0, QStringLiteral("Kontaktů 12"),
                                                 c.noSpeech, 4, c.noBraille);
        EXPECT_EQ(reader.calls, c.calls) << c.name;
        EXPECT_EQ(result, c.noSpeech ? 0 : 7) << c.name;
    }
}

// Braille text and roles go only to a reader with a display, while SetReadCont and the voice-name
// query go either way.
TEST_F(ReaderBridgeTest, BrailleCallsOnlyWithDisplay) {
    for (bool braille : {false, true}) {
        RecordingReader& reader = connect(braille);
        bridge.ReaderBrailleText(3, QStringLiteral("řádek"));
        bridge.ReaderAddBrailleRole(34);
        bridge.ReaderSetReadCont(true);
        const QStringList expected =
            braille ? QStringList{"BrailleText|3|řádek", "AddBrailleRole|34", "SetReadCont|1"}
                    : QStringList{"SetReadCont|1"};
        EXPECT_EQ(reader.calls, expected) << braille;
        EXPECT_EQ(bridge.ReaderVoiceName(), QStringLiteral("Zuzana"));
    }
}

// Only a reader reporting itself lost is reconnected. Errors other than kReaderGone are swallowed
// and the reader is kept. After a good reconnect the focus call is retried; if the reconnect
// fails, or the retry fails with kReaderGone, the reader is dropped and the lost handler runs
// once.
TEST_F(ReaderBridgeTest, FocusVoiceReconnectsALostReaderAndEndsOnlyWhenThatFails) {
    QObject list;
    list.setObjectName(QStringLiteral("lstContact"));
    const QString focus =
        QStringLiteral("FocusVoice||Jana Nováková  online|lstContact|frmMain|-2|0|0|0");
    struct Case {
        const char* name;
        std::function<void(RecordingReader&)> failure;
        QStringList calls;
        int readerLost;
    };
    const Case cases[] = {
        {"works", [](RecordingReader&) {}, {focus}, 0},
        {"other reader error",
         [](RecordingReader& r) { r.focusVoiceFails = [] { throw ReaderError(5); }; },
         {},
         0},
        {"other failure",
         [](RecordingReader& r) { r.focusVoiceFails = [] { throw std::runtime_error("x"); }; },
         {},
         0},
        {"gone, comes back", [](RecordingReader& r) { r.lost = true; }, {"reconnect", focus}, 0},
        {"gone, comes back but fails again",
         [](RecordingReader& r) {
             r.lost = true;
             r.focusVoiceFails = [] { throw ReaderError(speech::kReaderGone); };
         },
         {"reconnect"},
         1},
        {"gone for good",
         [](RecordingReader& r) {
             r.lost = true;
             r.reconnects = false;
         },
         {"reconnect"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readerLost = 0;
        auto owned = std::make_unique<RecordingReader>();
        RecordingReader* reader = owned.get();
        bridge.setReader(std::move(owned));
        c.failure(*reader);
        bridge.setReaderLostHandler([&] { ++readerLost; });
        reader->calls.clear();
        bridge.ReaderFocusVoice(QString(), QStringLiteral("Jana Nováková  online"), &list,
                                &mainWindow, -2, false, false, 0);
        EXPECT_EQ(readerLost, c.readerLost);
        // The reader survives exactly when the lost handler did not run.
        EXPECT_EQ(bridge.reader() != nullptr, c.readerLost == 0);
        // Calls are compared only while the bridge still holds the reader; after a drop the raw
        // pointer is not used.
        if (bridge.reader()) {
            EXPECT_EQ(reader->calls, c.calls);
        }
    }
}

TEST_F(ReaderBridgeTest, LostReaderIsDroppedBeforeTheHandlerRunsTheExitSequence) {
    RecordingReader& reader = connect(true);
    reader.lost = true;
    reader.reconnects = false;
    // Starts as the live reader, so the check fails if the handler never runs or still sees the
    // reader.
    speech::Reader* seenByHandler = &reader;
    bridge.setReaderLostHandler([&] {
        ++readerLost;
        seenByHandler = bridge.reader();
        // What an exit sequence does with the reader: all of it does nothing now.
        bridge.ReaderFocusVoice({}, QStringLiteral("konec"), nullptr, nullptr, 0, false, false, 0);
        bridge.ReaderVoice(2, 0, QStringLiteral("Konec"));
        bridge.ReaderDisconnect();
    });
    // The handler sees no reader, so the exit-sequence calls inside it are no-ops and cannot start
    // another loss; a later focus call does not run the handler again.
    bridge.ReaderFocusVoice({}, QStringLiteral("Jana"), nullptr, nullptr, 0, false, false, 0);
    EXPECT_EQ(readerLost, 1);
    EXPECT_EQ(seenByHandler, nullptr);
    EXPECT_EQ(bridge.reader(), nullptr);
    EXPECT_FALSE(bridge.brailleAvailable());
    bridge.ReaderFocusVoice({}, QStringLiteral("Jana"), nullptr, nullptr, 0, false, false, 0);
    EXPECT_EQ(readerLost, 1);
}

// Non-focus calls reconnect too. When that fails, the voice name is empty and Voice is skipped,
// yet braille still goes out, the reader is kept and the lost handler never runs.
TEST_F(ReaderBridgeTest, OtherCallsReconnectTooButNeverEndTheProgram) {
    for (bool reconnects : {true, false}) {
        SCOPED_TRACE(reconnects);
        RecordingReader& reader = connect(true);
        reader.voiceName = QStringLiteral("cs");
        reader.lost = true;
        reader.reconnects = reconnects;
        const QString name = bridge.ReaderVoiceName();
        bridge.ReaderVoice(2, 0, QStringLiteral("Ahoj"), false, 1);
        if (reconnects) {
            EXPECT_EQ(name, QStringLiteral("cs"));
            EXPECT_EQ(reader.calls,
                      (QStringList{"reconnect", "Voice|2|0|Ahoj", "BrailleWithOffset|Ahoj|1"}));
        } else {
            EXPECT_EQ(name, QString());
            // Once per loss: the voice text finds it gone and is skipped at once.
            EXPECT_EQ(reader.calls, (QStringList{"reconnect", "BrailleWithOffset|Ahoj|1"}));
        }
        EXPECT_EQ(bridge.reader(), &reader);
        EXPECT_EQ(readerLost, 0);
    }
}

// Each reconnect may block for a second or spawn a daemon: after one failed, calls that find
// the reader gone are skipped at once, and a focus announcement ends without another try.
// Calls that need no connection (braille, cues) work on and do not mean it came back.
TEST_F(ReaderBridgeTest, AFailedReconnectIsNotRetriedForTheSameLoss) {
    int attempts = 0;
    RecordingReader& reader = connect(true);
    // Counts reconnect attempts across the whole test; it must stay at 1 for all the calls of this
    // loss.
    reader.reconnectAttempts = &attempts;
    reader.voiceResult = 1;
    reader.lost = true;
    reader.reconnects = false;
    // The first call makes the one reconnect attempt and, failing, returns 0 instead of the
    // reader's 1.
    EXPECT_EQ(bridge.ReaderVoice(2, 0, QStringLiteral("první")), 0);
    EXPECT_EQ(attempts, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bridge.ReaderVoice(3, 0, {}), 0);
        bridge.ReaderVoice(2, 0, QStringLiteral("text"), false, 2);
        bridge.ReaderVoice(2, 0, {});
        bridge.ReaderVoice(5, 7, {});
        EXPECT_EQ(bridge.ReaderVoiceName(), QString());
        bridge.ReaderBrailleText(0, QStringLiteral("řádek"));
        bridge.ReaderSetReadCont(true);
    }
    EXPECT_EQ(attempts, 1);
    // Braille with offset and action 5 calls reach the reader in every round even though it is
    // still lost.
    EXPECT_EQ(reader.calls.count(QStringLiteral("BrailleWithOffset|text|2")), 5);
    EXPECT_EQ(reader.calls.count(QStringLiteral("Voice|5|7|")), 5);
    EXPECT_EQ(bridge.reader(), &reader);
    EXPECT_EQ(readerLost, 0);

    // The focus call ends the program for this loss without another reconnect.
    bridge.ReaderFocusVoice({}, QStringLiteral("Jana"), nullptr, nullptr, 0, false, false, 0);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(readerLost, 1);
    EXPECT_EQ(bridge.reader(), nullptr);
}

// A reader that answers again by itself ends the loss: the next loss is a new one.
TEST_F(ReaderBridgeTest, AReaderThatComesBackByItselfIsReconnectedAtItsNextLoss) {
    int attempts = 0;
    RecordingReader& reader = connect(false);
    reader.reconnectAttempts = &attempts;
    reader.lost = true;
    reader.reconnects = false;
    bridge.ReaderVoice(2, 0, QStringLiteral("první"));
    // The reader answers again on its own, so the successful voice-name call ends the loss; the
    // next loss then gets a fresh attempt and attempts reaches 2.
    reader.lost = false;
    EXPECT_EQ(bridge.ReaderVoiceName(), QStringLiteral("Zuzana"));
    reader.lost = true;
    reader.reconnects = true;
    bridge.ReaderVoice(2, 0, QStringLiteral("druhá"));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(reader.calls.last(), QStringLiteral("Voice|2|0|druhá"));
}

// A reader whose every call fails: the bridge must swallow each failure.
class FailingReader final : public speech::Reader {
  public:
    // Every method throws ReaderError 5 except IsBraille, which throws std::runtime_error, so both
    // kinds of exception are covered; [[noreturn]] lets Voice and GetVoiceName end without a
    // return statement.
    [[noreturn]] static void fail() { throw ReaderError(5, QStringLiteral("broken")); }
    void AddRef(QObject*) override { fail(); }
    void Release(QObject*) override { fail(); }
    void GetVer(qint32&, qint32&) override { fail(); }
    bool IsBraille() override { throw std::runtime_error("no"); }
    qint32 Voice(qint32, qint32, const QString&) override { fail(); }
    void FocusVoice(const QString&, const QString&, QObject*, QObject*, qint32, bool, bool,
                    qint32) override {
        fail();
    }
    void BrailleText(qint16, const QString&) override { fail(); }
    void BrailleWithOffset(const QString&, qint32) override { fail(); }
    void AddBrailleRole(qint32) override { fail(); }
    void SetReadCont(bool) override { fail(); }
    QString GetVoiceName(bool) override { fail(); }
};

TEST_F(ReaderBridgeTest, FailingReaderCallsAreSwallowed) {
    bridge.setReader(std::make_unique<FailingReader>());
    // The failing GetVer during connect raises no version error, and the throwing IsBraille leaves
    // braille off; no call shows an error dialog or runs the lost handler.
    bridge.ReaderConnect(true);
    EXPECT_FALSE(bridge.brailleAvailable());
    EXPECT_EQ(bridge.ReaderVoice(2, 0, QStringLiteral("x")), 0);
    bridge.ReaderFocusVoice({}, {}, nullptr, nullptr, 0, false, false, 0);
    bridge.ReaderSetReadCont(false);
    EXPECT_EQ(bridge.ReaderVoiceName(), QString());
    bridge.ReaderDisconnect();
    EXPECT_EQ(readerLost, 0);
    EXPECT_TRUE(errors.isEmpty());
}

// The window notice is only written to the transcript, as one line with its arguments, and never
// reaches the reader.
TEST_F(ReaderBridgeTest, NotifyReaderWindowGoesToTheTranscriptOnly) {
    bridge.NotifyReaderWindow(3);  // no transcript: nothing happens
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    auto transcript = platform::Transcript::open(path);
    ASSERT_TRUE(transcript);
    bridge.setTranscript(transcript.get());
    RecordingReader& reader = connect(true);
    bridge.NotifyReaderWindow(3);
    EXPECT_TRUE(reader.calls.isEmpty());
    EXPECT_EQ(readAllBytes(path), QByteArray("reader\tNotifyReaderWindow\t12\t3\n"));
}

}  // namespace
