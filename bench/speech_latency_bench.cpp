// Time from asking for an announcement to its first audible sample reaching ALSA, for the
// program's own voice (the espeak-ng backend) and for speech-dispatcher with its espeak-ng
// module, in the same run.
//
// What is measured:
// - espeak route: from EngineSpeak (as the speech service calls it) to the return of the
//   first snd_pcm_writei that carries audible samples (the backend's first-audio hook). This
//   process's ALSA "default" is a null device.
// - speech-dispatcher route: a private speech-dispatcher (DefaultModule espeak-ng) whose ALSA
//   "default" is a `file` PCM writing raw samples into a FIFO that this program reads; from
//   spd_say to the moment the first sample above the silence threshold is read from the FIFO.
//   ALSA's file plugin holds back one whole buffer before it writes, so this figure is an
//   upper bound of the real hand-over time (it adds the time the daemon takes to deliver one
//   more buffer). When the daemon cannot be started the counters are -1 and a note says why.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <speech-dispatcher/libspeechd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "speech/engine/espeak_engine.h"

namespace {

using Clock = std::chrono::steady_clock;

const QString kAnnouncement = QStringLiteral("<pitch absmiddle=\"0\">Nová zpráva od Jany");
const QString kPlainAnnouncement = QStringLiteral("Nová zpráva od Jany");
constexpr int kTrials = 40;
constexpr int kSpeechdTrials = 15;  // each plays out in full
constexpr int kSilenceThreshold = 32;

double msSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Summary {
    double median = -1;
    double p95 = -1;
};

Summary summarise(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
    };
    return {at(0.5), at(0.95)};
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The temporary folder with the ALSA configurations, the FIFO and the daemon's files.
class Workspace {
  public:
    Workspace() {
        ok_ = dir_.isValid() && QDir(dir_.path()).mkpath(QStringLiteral("conf/modules")) &&
              QDir(dir_.path()).mkpath(QStringLiteral("log")) &&
              writeText(path("null.conf"), "pcm.!default { type null }\n") &&
              ::mkfifo(path("audio.fifo").toLocal8Bit().constData(), 0600) == 0 &&
              writeText(path("capture.conf"),
                        "pcm.!default {\n  type file\n  slave.pcm \"null\"\n"
                        "  file \"" +
                            path("audio.fifo").toUtf8() + "\"\n  format \"raw\"\n}\n") &&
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

// --- The program's own voice -------------------------------------------------------------

std::vector<double> measureEspeak() {
    std::atomic<bool> sounded{false};
    std::atomic<Clock::rep> soundedAt{0};
    speech::EspeakEngine engine;
    engine.setFirstAudioHook([&](qint32) {
        soundedAt = Clock::now().time_since_epoch().count();
        sounded = true;
    });
    engine.EngineInit();
    if (!engine.hasAudioDevice()) {
        std::fprintf(stderr, "note: the espeak backend found no ALSA device\n");
        return {};
    }
    std::vector<double> latencies;
    for (int trial = 0; trial < kTrials; ++trial) {
        sounded = false;
        const Clock::time_point start = Clock::now();
        engine.EngineSpeak(kAnnouncement, 0);
        const Clock::time_point deadline = start + std::chrono::seconds(2);
        while (!sounded && Clock::now() < deadline) {
            std::this_thread::yield();
        }
        if (sounded) {
            latencies.push_back(
                msSince(start, Clock::time_point(Clock::duration(soundedAt.load()))));
        }
        engine.EngineStop();
        QThread::msleep(30);  // let espeak-ng abandon the rest of the text
    }
    engine.EngineRelease();
    return latencies;
}

// --- speech-dispatcher with its espeak-ng module -----------------------------------------

// Reads raw 16-bit samples from the FIFO until the first audible one or the deadline.
std::optional<Clock::time_point> firstAudibleSample(int fd, Clock::time_point deadline) {
    std::vector<char> buffer(65536);
    bool odd = false;  // a sample split across two reads
    while (Clock::now() < deadline) {
        pollfd descriptor{fd, POLLIN, 0};
        if (::poll(&descriptor, 1, 5) <= 0) {
            continue;
        }
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        const Clock::time_point now = Clock::now();
        if (got <= 0) {
            continue;
        }
        for (ssize_t at = odd ? 1 : 0; at + 1 < got; at += 2) {
            const auto sample =
                static_cast<qint16>(static_cast<unsigned char>(buffer[at]) |
                                    (static_cast<unsigned char>(buffer[at + 1]) << 8));
            if (std::abs(sample) > kSilenceThreshold) {
                return now;
            }
        }
        odd = ((got - (odd ? 1 : 0)) % 2) != 0;
    }
    return std::nullopt;
}

void drain(int fd, std::chrono::milliseconds quietFor) {
    std::vector<char> buffer(65536);
    Clock::time_point lastData = Clock::now();
    while (Clock::now() - lastData < quietFor) {
        pollfd descriptor{fd, POLLIN, 0};
        if (::poll(&descriptor, 1, 5) > 0 && ::read(fd, buffer.data(), buffer.size()) > 0) {
            lastData = Clock::now();
        }
    }
}

std::vector<double> measureSpeechDispatcher(const Workspace& workspace, QString* note) {
    const int fd = ::open(workspace.path("audio.fifo").toLocal8Bit().constData(),
                          O_RDWR | O_NONBLOCK);  // read-write: never sees end of file
    if (fd < 0) {
        *note = QStringLiteral("cannot open the FIFO");
        return {};
    }
    const QString socket = workspace.path("speechd.sock");
    QProcess daemon;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ALSA_CONFIG_PATH"),
                       "/usr/share/alsa/alsa.conf:" + workspace.path("capture.conf"));
    daemon.setProcessEnvironment(environment);
    daemon.setStandardOutputFile(QProcess::nullDevice());
    daemon.setStandardErrorFile(QProcess::nullDevice());
    daemon.start(QStringLiteral("speech-dispatcher"),
                 {"-s", "-C", workspace.path("conf"), "-c", "unix_socket", "-S", socket, "-t", "0",
                  "-L", workspace.path("log")});
    std::vector<double> latencies;
    SPDConnection* connection = nullptr;
    if (!daemon.waitForStarted(3000)) {
        *note = QStringLiteral("speech-dispatcher could not be started");
    } else {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(15);
        while (!QFile::exists(socket) && daemon.state() == QProcess::Running &&
               Clock::now() < deadline) {
            QThread::msleep(10);
        }
        QByteArray socketPath = socket.toLocal8Bit();
        SPDConnectionAddress address{};
        address.method = SPD_METHOD_UNIX_SOCKET;
        address.unix_socket_name = socketPath.data();
        char* error = nullptr;
        connection =
            spd_open2("pellamor", "bench", "latency", SPD_MODE_SINGLE, &address, 0, &error);
        if (connection == nullptr) {
            *note = QStringLiteral("cannot connect to speech-dispatcher: ") +
                    QString::fromUtf8(error != nullptr ? error : "");
        }
        std::free(error);
    }
    if (connection != nullptr) {
        const QByteArray text = kPlainAnnouncement.toUtf8();
        spd_say(connection, SPD_MESSAGE, text.constData());  // warm-up: the module loads voices
        firstAudibleSample(fd, Clock::now() + std::chrono::seconds(10));
        drain(fd, std::chrono::milliseconds(400));
        for (int trial = 0; trial < kSpeechdTrials; ++trial) {
            const Clock::time_point start = Clock::now();
            spd_say(connection, SPD_MESSAGE, text.constData());
            if (const auto heard = firstAudibleSample(fd, start + std::chrono::seconds(3))) {
                latencies.push_back(msSince(start, *heard));
            }
            // Let the announcement play out: cancelling mid-way leaves the daemon's audio
            // stalled for later messages in this set-up.
            drain(fd, std::chrono::milliseconds(400));
        }
        if (latencies.empty()) {
            *note = QStringLiteral("no audio arrived from speech-dispatcher");
        }
        spd_close(connection);
    }
    daemon.terminate();
    if (!daemon.waitForFinished(3000)) {
        daemon.kill();
        daemon.waitForFinished(3000);
    }
    ::close(fd);
    return latencies;
}

void AnnouncementLatency(benchmark::State& state, const Workspace& workspace) {
    std::vector<double> espeak;
    std::vector<double> speechd;
    QString note;
    for (auto _ : state) {
        espeak = measureEspeak();
        speechd = measureSpeechDispatcher(workspace, &note);
    }
    const Summary own = summarise(espeak);
    const Summary daemon = summarise(speechd);
    state.counters["espeak_median_ms"] = own.median;
    state.counters["espeak_p95_ms"] = own.p95;
    state.counters["speechd_median_ms"] = daemon.median;
    state.counters["speechd_p95_ms"] = daemon.p95;
    state.counters["espeak_trials"] = static_cast<double>(espeak.size());
    state.counters["speechd_trials"] = static_cast<double>(speechd.size());
    if (!note.isEmpty()) {
        std::fprintf(stderr, "note: speech-dispatcher route not measured: %s\n",
                     note.toUtf8().constData());
    } else {
        std::fprintf(stderr,
                     "note: speechd_* is an upper bound: ALSA's file plugin writes one buffer "
                     "late\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // a daemon that goes away must not end the run
    // ALSA reads its configuration once per process: this process plays to a null device.
    Workspace workspace;
    if (!workspace.ok()) {
        std::fprintf(stderr, "cannot prepare the temporary folder\n");
        return 1;
    }
    qputenv("ALSA_CONFIG_PATH",
            "/usr/share/alsa/alsa.conf:" + workspace.path("null.conf").toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark(
        "AnnouncementLatency",
        [&workspace](benchmark::State& state) { AnnouncementLatency(state, workspace); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
