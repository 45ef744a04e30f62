// Time from asking for an announcement to its first audible samples being handed to ALSA,
// for the program's own voice (the espeak-ng backend) and for speech-dispatcher with its
// espeak-ng module, in the same run and at the same point: the return of the first
// snd_pcm_writei that carries a sample louder than the silence threshold (32).
//
// - espeak route: from EngineSpeak (as the speech service calls it) to the backend's
//   first-audio hook, which runs as that write returns.
// - speech-dispatcher route: a private daemon (DefaultModule espeak-ng) started with the
//   first_audio_shim library in LD_PRELOAD (its output modules inherit it). The shim notes the
//   CLOCK_MONOTONIC time at which every audible snd_pcm_writei returns; the figure runs from
//   spd_say to the first such time after it, whichever process of the daemon plays.
//
// Both play to ALSA's null device, so the device's own latency is left out of both. A route
// that cannot run here (no speech-dispatcher, no espeak-ng module, no shim, no ALSA) is
// skipped with a note and its counters are -1.
#include <benchmark/benchmark.h>
#include <speech-dispatcher/libspeechd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

#include "speech/engine/espeak_engine.h"
#include "support/bench_main.h"
#include "support/latency.h"

namespace {

using bench::monotonicNs;
using bench::summarise;
using bench::Summary;

using Clock = std::chrono::steady_clock;

const QString kAnnouncement = QStringLiteral("<pitch absmiddle=\"0\">Nová zpráva od Jany");
const QString kPlainAnnouncement = QStringLiteral("Nová zpráva od Jany");
constexpr int kTrials = 100;

double msSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The temporary folder with the ALSA configuration and the daemon's files.
class Workspace {
  public:
    Workspace() {
        ok_ = dir_.isValid() && QDir(dir_.path()).mkpath(QStringLiteral("conf/modules")) &&
              QDir(dir_.path()).mkpath(QStringLiteral("log")) &&
              writeText(path("null.conf"), "pcm.!default { type null }\n") &&
              writeText(path("conf/speechd.conf"),
                        "AudioOutputMethod \"alsa\"\nAudioALSADevice \"default\"\n"
                        "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                        "DefaultModule espeak-ng\nDefaultLanguage \"cs\"\n") &&
              writeText(path("conf/modules/espeak-ng.conf"), "Debug 0\n");
    }

    bool ok() const { return ok_; }
    QString path(const char* relative) const { return dir_.filePath(QString::fromUtf8(relative)); }

  private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

Workspace& workspace() {
    static Workspace made;
    return made;
}

// ALSA reads its configuration once per process, so this process is sent to the null
// device before anything can open one; and a daemon that goes away must not end the run.
const bench::BeforeStart prepare{[] {
    std::signal(SIGPIPE, SIG_IGN);
    if (!workspace().ok()) {
        std::fprintf(stderr, "cannot prepare the temporary folder\n");
        return false;
    }
    qputenv("ALSA_CONFIG_PATH",
            "/usr/share/alsa/alsa.conf:" + workspace().path("null.conf").toUtf8());
    return true;
}};

// --- The program's own voice -------------------------------------------------------------

std::vector<double> measureEspeak(QString* note) {
    std::atomic<bool> sounded{false};
    std::atomic<Clock::rep> soundedAt{0};
    speech::EspeakEngine engine;
    engine.setFirstAudioHook([&](qint32) {
        soundedAt = Clock::now().time_since_epoch().count();
        sounded = true;
    });
    engine.EngineInit();
    if (!engine.hasAudioDevice()) {
        *note = QStringLiteral("the espeak backend found no ALSA device");
        return {};
    }
    std::vector<double> latencies;
    for (int trial = -1; trial < kTrials; ++trial) {  // trial -1 warms up, like the daemon's
        sounded = false;
        const Clock::time_point start = Clock::now();
        engine.EngineSpeak(kAnnouncement, 0);
        const Clock::time_point deadline = start + std::chrono::seconds(2);
        // The hook takes the time; sleeping here leaves the cores to the engine's threads.
        while (!sounded && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (sounded && trial >= 0) {
            latencies.push_back(
                msSince(start, Clock::time_point(Clock::duration(soundedAt.load()))));
        }
        engine.EngineStop();
        QThread::msleep(30);  // let espeak-ng abandon the rest of the text
    }
    engine.EngineRelease();
    if (latencies.empty()) {
        *note = QStringLiteral("no audible samples reached ALSA from the espeak backend");
    }
    return latencies;
}

// --- speech-dispatcher with its espeak-ng module -----------------------------------------

// The times the shim noted, in the order written, read as the file grows.
class FirstAudioLog {
  public:
    explicit FirstAudioLog(QString path) : path_(std::move(path)) {}

    // The first time at or after `since` (CLOCK_MONOTONIC ns), waiting until `deadline`.
    std::optional<qint64> firstAfter(qint64 since, Clock::time_point deadline) {
        while (true) {
            readNew();
            for (; next_ < times_.size(); ++next_) {
                if (times_[next_] >= since) {
                    return times_[next_++];
                }
            }
            if (Clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

  private:
    void readNew() {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(offset_)) {
            return;
        }
        const QByteArray bytes = file.readAll();
        const qsizetype end = bytes.lastIndexOf('\n') + 1;  // whole lines only
        for (const QByteArray& line : bytes.first(end).split('\n')) {
            bool ok = false;
            const qint64 time = line.toLongLong(&ok);
            if (ok) {
                times_.push_back(time);
            }
        }
        offset_ += end;
    }

    QString path_;
    qint64 offset_ = 0;
    std::vector<qint64> times_;
    std::size_t next_ = 0;
};

// The id of the last message speech-dispatcher reported as ended or cancelled.
std::atomic<std::size_t> lastFinished{0};

void onFinished(std::size_t messageId, std::size_t, SPDNotificationType) {
    lastFinished = messageId;
}

// Waits until the message has played out: a new message queued behind the rest of an old
// one would be timed from the wrong start.
void waitUntilFinished(int messageId, std::chrono::seconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (lastFinished.load() < static_cast<std::size_t>(messageId) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A private daemon, stopped when this goes away.
class SpeechDispatcher {
  public:
    SpeechDispatcher(const Workspace& workspace, const QString& shim) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ALSA_CONFIG_PATH"),
                           "/usr/share/alsa/alsa.conf:" + workspace.path("null.conf"));
        environment.insert(QStringLiteral("LD_PRELOAD"), shim);
        environment.insert(QStringLiteral("PELLAMOR_FIRST_AUDIO_LOG"),
                           workspace.path("first_audio.log"));
        daemon_.setProcessEnvironment(environment);
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        daemon_.start(QStringLiteral("speech-dispatcher"),
                      {"-s", "-C", workspace.path("conf"), "-c", "unix_socket", "-S",
                       workspace.path("speechd.sock"), "-t", "0", "-L", workspace.path("log")});
    }

    ~SpeechDispatcher() {
        if (daemon_.state() == QProcess::NotRunning) {
            return;
        }
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000)) {
            daemon_.kill();
            daemon_.waitForFinished(3000);
        }
    }

    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    // Waits for the daemon's socket; an empty string when it is there, else why not.
    QString waitUntilReady(const QString& socket) {
        if (!daemon_.waitForStarted(3000)) {
            return QStringLiteral("speech-dispatcher could not be started (is it installed?)");
        }
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(15);
        while (!QFile::exists(socket) && Clock::now() < deadline) {
            if (daemon_.waitForFinished(10)) {
                return QStringLiteral(
                           "speech-dispatcher stopped at start (exit code %1); is its espeak-ng "
                           "module (speech-dispatcher-espeak-ng) installed?")
                    .arg(daemon_.exitCode());
            }
        }
        return QFile::exists(socket) ? QString()
                                     : QStringLiteral("speech-dispatcher opened no socket");
    }

  private:
    QProcess daemon_;
};

SPDConnection* connectTo(const QString& socket, QString* note) {
    QByteArray socketPath = socket.toLocal8Bit();
    SPDConnectionAddress address{};
    address.method = SPD_METHOD_UNIX_SOCKET;
    address.unix_socket_name = socketPath.data();
    char* error = nullptr;
    SPDConnection* connection =
        spd_open2("pellamor", "bench", "latency", SPD_MODE_THREADED, &address, 0, &error);
    if (connection == nullptr) {
        *note = QStringLiteral("cannot connect to speech-dispatcher: ") +
                QString::fromUtf8(error != nullptr ? error : "");
    } else {
        connection->callback_end = onFinished;
        connection->callback_cancel = onFinished;
        spd_set_notification_on(connection, SPD_END);
        spd_set_notification_on(connection, SPD_CANCEL);
    }
    std::free(error);
    return connection;
}

std::vector<double> timeAnnouncements(SPDConnection* connection, FirstAudioLog& log,
                                      QString* note) {
    const QByteArray text = kPlainAnnouncement.toUtf8();
    // Warm-up: the module loads its voice on the first message.
    const qint64 warmUpStart = monotonicNs();
    const int warmUp = spd_say(connection, SPD_MESSAGE, text.constData());
    if (warmUp < 0 ||
        !log.firstAfter(warmUpStart, Clock::now() + std::chrono::seconds(10)).has_value()) {
        *note = QStringLiteral(
            "no audible samples reached ALSA from speech-dispatcher within 10 s (no working "
            "espeak-ng module or ALSA device, or the shim was not loaded)");
        return {};
    }
    waitUntilFinished(warmUp, std::chrono::seconds(10));
    std::vector<double> latencies;
    for (int trial = 0; trial < kTrials; ++trial) {
        const qint64 start = monotonicNs();
        const int message = spd_say(connection, SPD_MESSAGE, text.constData());
        if (message < 0) {
            continue;
        }
        if (const auto heard = log.firstAfter(start, Clock::now() + std::chrono::seconds(3))) {
            latencies.push_back(static_cast<double>(*heard - start) / 1e6);
        }
        waitUntilFinished(message, std::chrono::seconds(10));
    }
    return latencies;
}

std::vector<double> measureSpeechDispatcher(const Workspace& workspace, QString* note) {
    const QString shim = QStringLiteral(PELLAMOR_FIRST_AUDIO_SHIM);
    if (!QFileInfo::exists(shim)) {
        *note = QStringLiteral("the shim %1 is missing").arg(shim);
        return {};
    }
    const QString socket = workspace.path("speechd.sock");
    SpeechDispatcher daemon(workspace, shim);
    *note = daemon.waitUntilReady(socket);
    if (!note->isEmpty()) {
        return {};
    }
    SPDConnection* connection = connectTo(socket, note);
    if (connection == nullptr) {
        return {};
    }
    FirstAudioLog log(workspace.path("first_audio.log"));
    std::vector<double> latencies = timeAnnouncements(connection, log, note);
    spd_close(connection);
    return latencies;
}

void AnnouncementLatency(benchmark::State& state) {
    std::vector<double> espeak;
    std::vector<double> speechd;
    QString espeakNote;
    QString speechdNote;
    for (auto _ : state) {
        espeak = measureEspeak(&espeakNote);
        speechd = measureSpeechDispatcher(workspace(), &speechdNote);
    }
    const Summary own = summarise(espeak);
    const Summary daemon = summarise(speechd);
    state.counters["espeak_median_ms"] = own.median;
    state.counters["espeak_p95_ms"] = own.p95;
    state.counters["speechd_median_ms"] = daemon.median;
    state.counters["speechd_p95_ms"] = daemon.p95;
    state.counters["espeak_trials"] = static_cast<double>(espeak.size());
    state.counters["speechd_trials"] = static_cast<double>(speechd.size());
    // How many times longer speech-dispatcher takes than the program's own voice.
    const bool both = !espeak.empty() && !speechd.empty();
    state.counters["ratio_median"] = both ? daemon.median / own.median : -1;
    state.counters["ratio_p95"] = both ? daemon.p95 / own.p95 : -1;
    if (espeak.empty()) {
        std::fprintf(stderr, "note: espeak route skipped: %s\n", espeakNote.toUtf8().constData());
    }
    if (speechd.empty()) {
        std::fprintf(stderr, "note: speech-dispatcher route skipped: %s\n",
                     speechdNote.toUtf8().constData());
    }
}

BENCHMARK(AnnouncementLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
