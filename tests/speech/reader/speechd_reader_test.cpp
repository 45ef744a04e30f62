/*
 * Runs SpeechdReader against a private speech-dispatcher daemon started for each test. The
 * daemon's only output module appends each spoken text to a capture file and then sleeps, so tests
 * can see what was said and observe the reader while it is still speaking. SetUp writes the
 * configuration, starts the daemon on a socket in a temporary directory and points SPEECHD_ADDRESS
 * there; TearDown restores the variable and stops the daemon. The tests cover speaking, queueing
 * and cancelling, cues through EventSounds, voice names, noticing a dead daemon, and the bridge's
 * reconnect policy against a restarted, absent or mute daemon. A last test checks PipeSignalHold.
 */
#include "speech/reader/speechd_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/event_sounds.h"
#include "platform/sound_player.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/temp_config_home.h"

#include <libspeechd.h>

namespace {

// Waits up to `ms` for `done`, keeping the event loop running.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    // Checks the condition before the timeout, so a condition already true returns at once; events
    // are processed between 10 ms pauses so signals queued to this thread get delivered.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

// True when something listens on the Unix socket `path`.
bool accepts(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // A path that leaves no room for the final NUL in sun_path cannot be addressed, so it counts
    // as not listening; otherwise the zeroed address supplies the NUL.
    if (static_cast<size_t>(name.size()) >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // connect succeeds only when a process listens on the path; the probe socket is closed either
    // way.
    const bool listening =
        probe >= 0 &&
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (probe >= 0) {
        ::close(probe);
    }
    return listening;
}

// A private speech-dispatcher whose voices append each text they are asked to say to a
// capture file and then takes `kSpeechSeconds` "speaking" it.
class SpeechdReaderTest : public ::testing::Test {
  protected:
    // Each text keeps the module busy this long, which is enough for a second text to wait behind
    // the first so that queueing, cancelling and the speaking state can be observed.
    static constexpr const char* kSpeechSeconds = "0.8";

    void SetUp() override {
        // Skips the test instead of failing it where the daemon binary is absent.
        if (!QFile::exists(QStringLiteral("/usr/bin/speech-dispatcher"))) {
            GTEST_SKIP() << "speech-dispatcher is not installed";
        }
        ASSERT_TRUE(dir_.isValid());
        conf_ = dir_.filePath(QStringLiteral("conf"));
        ASSERT_TRUE(QDir().mkpath(conf_ + QStringLiteral("/modules")));
        ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("log"))));
        capture_ = dir_.filePath(QStringLiteral("said.txt"));
        // Audio goes to the ALSA null device and the capture module is the default, with Czech as
        // the default language, so nothing is heard aloud.
        writeAllBytes(conf_ + QStringLiteral("/speechd.conf"),
                      "AudioOutputMethod \"alsa\"\n"
                      "AudioALSADevice \"null\"\n"
                      "AddModule \"capture\" \"sd_generic\" \"capture.conf\"\n"
                      "DefaultModule capture\n"
                      "DefaultLanguage \"cs\"\n");
        // Two Czech voices; the default voice type (MALE1) speaks with the second one.
        writeAllBytes(conf_ + QStringLiteral("/modules/capture.conf"),
                      "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " + capture_.toUtf8() +
                          "; sleep " + kSpeechSeconds +
                          "\"\n"
                          "GenericCmdDependency \"printf\"\n"
                          "AddVoice \"cs\" \"FEMALE1\" \"cs_zena\"\n"
                          "AddVoice \"cs\" \"MALE1\" \"cs\"\n"
                          "GenericLanguage \"cs\" \"cs\" \"utf-8\"\n");
        socket_ = dir_.filePath(QStringLiteral("sock"));
        startDaemon();
        // Keeps both the old value and whether it was set, so TearDown can restore an empty value
        // as well as an unset one.
        oldAddress_ = qgetenv("SPEECHD_ADDRESS");
        hadAddress_ = qEnvironmentVariableIsSet("SPEECHD_ADDRESS");
        // Set after the daemon accepts connections, so every reader created in the test finds it
        // through this address.
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + socket_.toUtf8());
    }

    // Starts a daemon on the socket, also in place of one that was killed there.
    void startDaemon() {
        // Logs are appended, so a daemon restarted in the same test keeps the earlier daemon's
        // output.
        daemon_.setStandardOutputFile(dir_.filePath(QStringLiteral("log/stdout.txt")),
                                      QIODevice::Append);
        daemon_.setStandardErrorFile(dir_.filePath(QStringLiteral("log/stderr.txt")),
                                     QIODevice::Append);
        // Its own pid file and runtime folder, so daemons of tests running side by side
        // do not take each other for an instance already running.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        daemon_.setProcessEnvironment(environment);
        daemon_.start(QStringLiteral("/usr/bin/speech-dispatcher"),
                      {"-s", "-C", conf_, "-c", "unix_socket", "-S", socket_, "-t", "0", "-L",
                       dir_.filePath(QStringLiteral("log")), "-P",
                       dir_.filePath(QStringLiteral("speechd.pid"))});
        // waitForStarted only means the process is running; the socket check waits until the
        // daemon takes connections.
        ASSERT_TRUE(daemon_.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return accepts(socket_); })) << "daemon not ready";
    }

    // As a crash would: no goodbye to the clients.
    void killDaemon() {
        // Killing gives the daemon no chance to close client connections, unlike the terminate in
        // stopDaemon.
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }

    void TearDown() override {
        if (hadAddress_) {
            qputenv("SPEECHD_ADDRESS", oldAddress_);
        } else {
            qunsetenv("SPEECHD_ADDRESS");
        }
        stopDaemon();
    }

    void stopDaemon() {
        // Terminates first and kills only if the daemon has not exited within three seconds; a
        // daemon that is already gone is left alone.
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(3000)) {
                daemon_.kill();
                daemon_.waitForFinished(3000);
            }
        }
    }

    QString captured() const { return QString::fromUtf8(readAllBytes(capture_)); }
    // Matches whole lines, so a text counts as heard only when the module received exactly that
    // text.
    bool heard(const QString& line) const {
        return captured().split(QLatin1Char('\n')).contains(line);
    }

    QTemporaryDir dir_;
    QString conf_;
    QString socket_;
    QString capture_;
    QProcess daemon_;
    QByteArray oldAddress_;
    bool hadAddress_ = false;
};

// Action 2 starts speech and returns 0, and action 3 reports 1 while speech runs and 0 once it
// ends. The diacritics must reach the module unchanged; an empty text starts nothing, and
// parameter 255 sends only the first character.
TEST_F(SpeechdReaderTest, SpeaksCzechUnchangedAndReportsSpeakingUntilTheEnd) {
    QString note;
    auto reader = speech::SpeechdReader::connect(nullptr, &note);
    ASSERT_NE(reader, nullptr) << note.toStdString();

    const QString text = QStringLiteral("Příliš žluťoučký kůň");
    EXPECT_EQ(reader->Voice(2, 0, text), 0);
    EXPECT_EQ(reader->Voice(3, 0, {}), 1);
    ASSERT_TRUE(waitFor([&] { return heard(text); })) << captured().toStdString();
    EXPECT_TRUE(waitFor([&] { return reader->Voice(3, 0, {}) == 0; }));

    // Empty texts say nothing; one character goes as a character.
    EXPECT_EQ(reader->Voice(2, 0, {}), 0);
    EXPECT_EQ(reader->Voice(3, 0, {}), 0);
    reader->Voice(2, 255, QStringLiteral("žirafa"));
    EXPECT_TRUE(waitFor([&] { return heard(QStringLiteral("ž")); })) << captured().toStdString();
    EXPECT_TRUE(waitFor([&] { return reader->Voice(3, 0, {}) == 0; }));
}

// Atomic because in threaded mode libspeechd runs these callbacks on its own thread.
std::atomic<int> otherEnded{0};
std::atomic<int> otherCancelled{0};
void onOtherEnd(size_t, size_t, SPDNotificationType) {
    ++otherEnded;
}
void onOtherCancel(size_t, size_t, SPDNotificationType) {
    ++otherCancelled;
}

// Another client's text is being spoken; ours queues behind it, and action 4 silences ours. The
// other client must get its end notification and no cancel, and our text must never reach the
// capture file.
TEST_F(SpeechdReaderTest, SilencingCancelsOnlyOurOwnSpeech) {
    auto reader = speech::SpeechdReader::connect(nullptr);
    ASSERT_NE(reader, nullptr);

    // Another client of the same daemon: the user's own screen reader, say.
    char* error = nullptr;
    SPDConnection* other =
        spd_open2("othertest", "other", nullptr, SPD_MODE_THREADED, nullptr, 0, &error);
    // The error message is freed whether or not the open succeeded.
    std::free(error);
    ASSERT_NE(other, nullptr);
    otherEnded = 0;
    otherCancelled = 0;
    other->callback_end = onOtherEnd;
    other->callback_cancel = onOtherCancel;
    spd_set_notification_on(other, SPD_END);
    spd_set_notification_on(other, SPD_CANCEL);

    const QString theirs = QStringLiteral("Dlouhý text jiného klienta");
    ASSERT_GE(spd_say(other, SPD_MESSAGE, theirs.toUtf8().constData()), 0);
    ASSERT_TRUE(waitFor([&] { return heard(theirs); }));
    // Ours waits behind theirs (same priority) and is silenced before it starts.
    const QString ours = QStringLiteral("Naše věta");
    reader->Voice(2, 0, ours);
    EXPECT_EQ(reader->Voice(3, 0, {}), 1);
    reader->Voice(4, 0, {});

    EXPECT_TRUE(waitFor([&] { return otherEnded + otherCancelled > 0; }));
    EXPECT_EQ(otherEnded, 1);
    EXPECT_EQ(otherCancelled, 0);
    EXPECT_TRUE(waitFor([&] { return reader->Voice(3, 0, {}) == 0; }));
    // Leaves time for a wrongly started text to reach the capture file.
    QThread::msleep(200);
    EXPECT_FALSE(heard(ours)) << captured().toStdString();
    spd_close(other);
}

// A focus announcement drops the queued second text instead of waiting behind it, while plain
// texts queue and all of them are spoken.
TEST_F(SpeechdReaderTest, FocusReplacesWhatIsQueuedButTextsQueue) {
    auto reader = speech::SpeechdReader::connect(nullptr);
    ASSERT_NE(reader, nullptr);
    const QString first = QStringLiteral("První zpráva");
    const QString second = QStringLiteral("Druhá zpráva");
    reader->Voice(2, 0, first);
    reader->Voice(2, 0, second);  // waits behind the first, not replacing it
    ASSERT_TRUE(waitFor([&] { return heard(first); }));
    QListWidget list;
    reader->FocusVoice(QStringLiteral("Kontakty"), QStringLiteral("Jana"), &list, nullptr, 0, false,
                       false, 0);
    ASSERT_TRUE(waitFor([&] { return heard(QStringLiteral("Kontakty Jana seznam")); }))
        << captured().toStdString();
    EXPECT_FALSE(heard(second)) << captured().toStdString();
    EXPECT_TRUE(waitFor([&] { return reader->Voice(3, 0, {}) == 0; }));

    // Without a focus change, texts queue and all are spoken.
    reader->Voice(2, 0, QStringLiteral("třetí"));
    reader->Voice(2, 0, QStringLiteral("čtvrtá"));
    EXPECT_TRUE(waitFor([&] { return heard(QStringLiteral("čtvrtá")); }));
    EXPECT_TRUE(heard(QStringLiteral("třetí")));
}

TEST_F(SpeechdReaderTest, CuesPlayThroughEventSounds) {
    // Records each played path instead of playing it, marking calls that wait for the sound to
    // end.
    struct Player final : platform::SoundPlayer {
        QStringList played;
        void playFile(const QString& path, bool wait) override {
            played << path + (wait ? QStringLiteral(" wait") : QString());
        }
    } player;
    platform::EventSounds sounds(QStringLiteral("/snd/"), player);
    auto reader = speech::SpeechdReader::connect(&sounds);
    ASSERT_NE(reader, nullptr);
    for (int param : {7, 8, 9}) {
        reader->Voice(5, param, {});
    }
    // The three cue parameters play exactly two sounds and none of them waits, so one parameter
    // plays nothing.
    EXPECT_EQ(player.played, (QStringList{QStringLiteral("/snd/cue_start.wav"),
                                          QStringLiteral("/snd/cue_end.wav")}));
    // Actions 6 and 12 return 0 and leave nothing speaking.
    for (int action : {6, 12}) {
        EXPECT_EQ(reader->Voice(action, 0, QStringLiteral("tiše")), 0);
    }
    EXPECT_EQ(reader->Voice(3, 0, {}), 0);
}

// The name is the voice the daemon uses for its default voice type: MALE1 maps to "cs", and after
// a restart with FEMALE1 as the default it is "cs_zena". The bridge passes the same name through.
TEST_F(SpeechdReaderTest, VoiceNameIsTheVoiceSpeechDispatcherSpeaksWith) {
    auto reader = speech::SpeechdReader::connect(nullptr);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetVoiceName(true), QStringLiteral("cs"));
    speech::ReaderBridge bridge;
    bridge.setReader(std::move(reader));
    EXPECT_EQ(bridge.ReaderVoiceName(), QStringLiteral("cs"));
    // Releases the reader before the daemon is stopped and restarted.
    bridge.setReader(nullptr);

    stopDaemon();
    QFile conf(conf_ + QStringLiteral("/speechd.conf"));
    ASSERT_TRUE(conf.open(QIODevice::Append));
    conf.write("DefaultVoiceType \"FEMALE1\"\n");
    conf.close();
    startDaemon();
    reader = speech::SpeechdReader::connect(nullptr);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetVoiceName(true), QStringLiteral("cs_zena"));
}

// Runs once for a clean stop and once for a kill. After either, every call must throw ReaderError
// with kReaderGone, a reconnect with no daemon must fail, and destroying the reader must return.
TEST_F(SpeechdReaderTest, DaemonGoneMeansReaderGone) {
    for (bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "killed" : "stopped");
        if (crash) {
            // The first round stopped the fixture's daemon, so the kill round needs a new one.
            startDaemon();
        }
        auto reader = speech::SpeechdReader::connect(nullptr);
        ASSERT_NE(reader, nullptr);
        crash ? killDaemon() : stopDaemon();
        // libspeechd closes its descriptor when it sees the daemon go, and new files take the
        // number: the loss must still be seen as such.
        QThread::msleep(200);
        std::vector<std::unique_ptr<QFile>> files;
        for (int i = 0; i < 128; ++i) {
            files.push_back(std::make_unique<QFile>(QStringLiteral("/dev/null")));
            files.back()->open(QIODevice::ReadOnly);
        }
        const std::function<void()> calls[] = {
            [&] { reader->Voice(2, 0, QStringLiteral("nikdo neslyší")); },
            [&] { reader->Voice(2, 0, {}); },
            [&] { reader->Voice(3, 0, {}); },
            [&] {
                reader->FocusVoice({}, QStringLiteral("x"), nullptr, nullptr, 0, false, false, 0);
            },
            [&] { reader->GetVoiceName(true); },
        };
        for (const auto& call : calls) {
            try {
                call();
                ADD_FAILURE() << "no error";
            } catch (const speech::ReaderError& error) {
                EXPECT_EQ(error.number(), speech::kReaderGone) << error.what();
            }
        }
        EXPECT_FALSE(reader->reconnect());  // nobody listens
        EXPECT_THROW(reader->Voice(2, 0, QStringLiteral("x")), speech::ReaderError);
        EXPECT_THROW(reader->Voice(2, 255, {}), speech::ReaderError);
        reader.reset();  // closing a dead connection must not hang
    }
}

// A daemon killed and restarted before any call is reached by reconnecting during the focus call,
// which is then spoken, and the new connection reports its speech. After the second kill no daemon
// remains: Voice is skipped and the reader kept, and only the focus call drops the reader and runs
// the lost handler.
TEST_F(SpeechdReaderTest, BridgeReconnectsToARestartedDaemonAndEndsWhenNoneComesBack) {
    int lost = 0;
    speech::ReaderBridge bridge;
    bridge.setReaderLostHandler([&] { ++lost; });
    bridge.setReader(speech::SpeechdReader::connect(nullptr));
    ASSERT_NE(bridge.reader(), nullptr);
    QListWidget list;
    killDaemon();
    startDaemon();
    bridge.ReaderFocusVoice(QStringLiteral("Kontakty"), QStringLiteral("Jana"), &list, nullptr, 0,
                            false, false, 0);
    EXPECT_TRUE(waitFor([&] { return heard(QStringLiteral("Kontakty Jana seznam")); }))
        << captured().toStdString();
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(bridge.ReaderVoice(3, 0, {}), 1);  // the new connection counts its speech

    killDaemon();
    bridge.ReaderVoice(2, 0, QStringLiteral("nikdo"));  // skipped; the reader stays
    EXPECT_EQ(lost, 0);
    ASSERT_NE(bridge.reader(), nullptr);
    bridge.ReaderFocusVoice(QStringLiteral("Kontakty"), QStringLiteral("Eva"), &list, nullptr, 0,
                            false, false, 0);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(bridge.reader(), nullptr);
}

// A socket that takes connections and never answers: a reconnect to it waits out its whole
// timeout.
class MuteDaemon {
  public:
    // Binds and listens but never accepts, so a client's connect completes through the backlog of
    // 64 and then gets no reply. The path is cut short of sun_path's last byte so the zeroed
    // address stays terminated.
    explicit MuteDaemon(const QString& path)
        : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(),
                    std::min(static_cast<size_t>(name.size()), sizeof(address.sun_path) - 1));
        listening_ =
            fd_ >= 0 &&
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(fd_, 64) == 0;
    }
    ~MuteDaemon() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    MuteDaemon(const MuteDaemon&) = delete;
    MuteDaemon& operator=(const MuteDaemon&) = delete;
    // False when socket, bind or listen failed.
    bool listening() const { return listening_; }

  private:
    int fd_;
    bool listening_ = false;
};

// With a 300 ms client timeout and a mute socket in the daemon's place, the first call waits the
// whole timeout once. The thirty later calls and the final focus call together take under a third
// of that time, and the focus call drops the reader.
TEST_F(SpeechdReaderTest, AFailedReconnectIsWaitedForOncePerLoss) {
    constexpr int kTimeoutMs = 300;
    int lost = 0;
    speech::ReaderBridge bridge;
    bridge.setReaderLostHandler([&] { ++lost; });
    bridge.setReader(
        speech::SpeechdReader::connect(nullptr, nullptr, std::chrono::milliseconds(kTimeoutMs)));
    ASSERT_NE(bridge.reader(), nullptr);
    killDaemon();
    // bind fails on an existing path, so the dead daemon's socket file is removed first.
    QFile::remove(socket_);
    MuteDaemon mute(socket_);
    ASSERT_TRUE(mute.listening());

    QElapsedTimer timer;
    timer.start();
    bridge.ReaderVoice(2, 0, QStringLiteral("první"));
    EXPECT_GE(timer.restart(), kTimeoutMs);  // the one reconnect
    for (int i = 0; i < 10; ++i) {
        bridge.ReaderVoice(2, 0, QStringLiteral("další"));
        bridge.ReaderVoice(2, 0, {});
        bridge.ReaderVoiceName();
    }
    bridge.ReaderFocusVoice({}, QStringLiteral("Jana"), nullptr, nullptr, 0, false, false, 0);
    EXPECT_LT(timer.elapsed(), kTimeoutMs / 3);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(bridge.reader(), nullptr);
}

// With the peer end closed, a write under PipeSignalHold fails with EPIPE, and after the hold ends
// no SIGPIPE is left pending to end the program later.
TEST(PipeSignalHoldTest, WriteToASocketWithoutPeerFailsInsteadOfEndingTheProgram) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ::close(ends[1]);
    {
        speech::PipeSignalHold hold;
        errno = 0;
        EXPECT_EQ(::write(ends[0], "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
    }
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    ::close(ends[0]);
}

}  // namespace
