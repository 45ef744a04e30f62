// Time from an incoming call's event to its announcement, in the real program: the ringing
// call is written to the simulated client's control socket, and the figures run from just
// before that write to
//
// - the speak call: the program's voice is asked to say "Volá Jana Nováková" (its EngineSpeak
//   line in the transcript). The transcript is written unbuffered as the call is made; this
//   process is woken by inotify when the line lands, so the figure includes that wake-up
//   (tens of microseconds);
// - the first audio: the return of the first snd_pcm_writei in the program that carries a
//   sample louder than the silence threshold (32), noted by first_audio_shim loaded into the
//   program with LD_PRELOAD, the point speech_latency_bench uses too.
//
// The program runs offscreen on its espeak-ng voice (--engine=espeak), with a silent screen
// reader, no session bus and ALSA's null device, so the device's own latency is left out.
// Each call is ended and its announcement left to play out before the next one rings, so
// every announcement starts in silence. A run that cannot measure (no program, no shim, no
// ALSA device for espeak-ng) reports -1 and says why.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

#include "support/latency.h"

namespace {

using bench::monotonicNs;
using bench::summarise;
using bench::Summary;

using Clock = std::chrono::steady_clock;

constexpr int kTrials = 40;
// "Volá Jana Nováková" lasts 1.24 s at the default rate: the next call rings after it.
constexpr std::chrono::milliseconds kPlayOut{1800};
constexpr std::chrono::seconds kStepLimit{3};

const QByteArray kRing = R"({"event":"call","from":"jana.novakova"})";
const QByteArray kHangUp = R"({"event":"callStatus","from":"jana.novakova","status":7})";
const QByteArray kSpeakCall = "engine\tEngineSpeak\t";
const QByteArray kCaller = "Volá Jana Nováková";

const QByteArray kScenario = R"({
  "client": { "attachAttempts": 0 },
  "me": { "handle": "karel.dvorak", "fullName": "Karel Dvořák", "status": 1 },
  "users": [ { "handle": "jana.novakova", "fullName": "Jana Nováková", "status": 1 } ]
})";

// The clock the shim writes: CLOCK_MONOTONIC, in nanoseconds (as steady_clock on Linux).

int msUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

bool writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The temporary home: the ALSA null device, the scenario, settings of an earlier run (no
// first-run steps), and the files the program and the shim write.
class Workspace {
  public:
    Workspace() {
        ok_ = dir_.isValid() && writeText(path("null.conf"), "pcm.!default { type null }\n") &&
              writeText(path("scenario.json"), kScenario) &&
              writeText(path("config/Vesk/DOVRELL/dovrell.ini"), "[Info]\nStyle=0\n") &&
              writeText(path("transcript.txt"), {}) && writeText(path("first_audio.log"), {});
    }

    bool ok() const { return ok_; }
    QString path(const char* relative) const { return dir_.filePath(QString::fromUtf8(relative)); }

  private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

// Complete lines appended to a file, each stamped with the time this process saw it arrive.
class GrowingFile {
  public:
    explicit GrowingFile(QString path) : path_(std::move(path)) {
        inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotify_ >= 0) {
            inotify_add_watch(inotify_, QFile::encodeName(path_).constData(), IN_MODIFY);
        }
    }
    ~GrowingFile() {
        if (inotify_ >= 0) {
            close(inotify_);
        }
    }
    GrowingFile(const GrowingFile&) = delete;
    GrowingFile& operator=(const GrowingFile&) = delete;

    // The time the next line holding every part of `needles` arrived (CLOCK_MONOTONIC ns),
    // waiting until `deadline`; lines before it are passed over.
    std::optional<qint64> next(const std::vector<QByteArray>& needles, Clock::time_point deadline) {
        qint64 now = monotonicNs();
        while (true) {
            readNew(now);
            for (; next_ < lines_.size(); ++next_) {
                const QByteArray& line = lines_[next_].first;
                if (std::all_of(needles.begin(), needles.end(),
                                [&](const QByteArray& needle) { return line.contains(needle); })) {
                    return lines_[next_++].second;
                }
            }
            if (Clock::now() >= deadline) {
                return std::nullopt;
            }
            waitForChange(deadline);
            now = monotonicNs();
        }
    }

    // The next line that is a number of at least `since` (the shim's times), as that number.
    std::optional<qint64> nextTimeAfter(qint64 since, Clock::time_point deadline) {
        while (true) {
            readNew(monotonicNs());
            for (; next_ < lines_.size(); ++next_) {
                bool ok = false;
                const qint64 time = lines_[next_].first.toLongLong(&ok);
                if (ok && time >= since) {
                    ++next_;
                    return time;
                }
            }
            if (Clock::now() >= deadline) {
                return std::nullopt;
            }
            waitForChange(deadline);
        }
    }

  private:
    void waitForChange(Clock::time_point deadline) {
        if (inotify_ < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        pollfd watch{inotify_, POLLIN, 0};
        if (::poll(&watch, 1, msUntil(deadline)) > 0) {
            char events[4096];
            while (read(inotify_, events, sizeof events) > 0) {
            }
        }
    }

    void readNew(qint64 seenAt) {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(offset_)) {
            return;
        }
        const QByteArray bytes = file.readAll();
        const qsizetype end = bytes.lastIndexOf('\n') + 1;  // whole lines only
        if (end == 0) {
            return;
        }
        for (const QByteArray& line : bytes.first(end - 1).split('\n')) {
            lines_.emplace_back(line, seenAt);
        }
        offset_ += end;
    }

    QString path_;
    int inotify_ = -1;
    qint64 offset_ = 0;
    std::vector<std::pair<QByteArray, qint64>> lines_;
    std::size_t next_ = 0;
};

// The simulated client's control socket: one JSON event per line, answered with a line.
class ControlChannel {
  public:
    // Connects, retrying while the program starts.
    ControlChannel(const QString& path, Clock::time_point deadline) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.size() >= qsizetype(sizeof address.sun_path)) {
            return;
        }
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        while (Clock::now() < deadline) {
            fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd_ >= 0 &&
                connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                return;
            }
            close(fd_);
            fd_ = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ControlChannel() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    bool connected() const { return fd_ >= 0; }

    bool send(const QByteArray& event) {
        const QByteArray line = event + '\n';
        return fd_ >= 0 && ::send(fd_, line.constData(), static_cast<std::size_t>(line.size()),
                                  MSG_NOSIGNAL) == line.size();
    }

    // The channel's answer to the last event ("ok" or "error: …"); empty when none came.
    QByteArray answer(Clock::time_point deadline) {
        while (fd_ >= 0) {
            if (const qsizetype end = pending_.indexOf('\n'); end >= 0) {
                const QByteArray line = pending_.first(end);
                pending_.remove(0, end + 1);
                return line;
            }
            pollfd readable{fd_, POLLIN, 0};
            char buffer[256];
            const ssize_t got = ::poll(&readable, 1, msUntil(deadline)) > 0
                                    ? recv(fd_, buffer, sizeof buffer, 0)
                                    : 0;
            if (got <= 0) {
                return {};
            }
            pending_.append(buffer, got);
        }
        return {};
    }

  private:
    int fd_ = -1;
    QByteArray pending_;
};

class Program {
  public:
    Program(const Workspace& workspace, const QString& shim) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), workspace.path("."));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), workspace.path("config"));
        // Never the user's own session bus: the program runs alone.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + workspace.path("no-bus"));
        env.insert(QStringLiteral("ALSA_CONFIG_PATH"),
                   "/usr/share/alsa/alsa.conf:" + workspace.path("null.conf"));
        env.insert(QStringLiteral("LD_PRELOAD"), shim);
        env.insert(QStringLiteral("PELLAMOR_FIRST_AUDIO_LOG"), workspace.path("first_audio.log"));
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory(workspace.path("."));
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(workspace.path("stderr.txt"));
        process_.start(QStringLiteral(PELLAMOR_BINARY),
                       {QStringLiteral("--engine=espeak"), QStringLiteral("--reader=silent"),
                        QStringLiteral("--sound=silent"),
                        QStringLiteral("--client=sim:") + workspace.path("scenario.json"),
                        QStringLiteral("--sim-control=") + workspace.path("control.sock"),
                        QStringLiteral("--transcript=") + workspace.path("transcript.txt")});
    }
    ~Program() {
        if (process_.state() == QProcess::NotRunning) {
            return;
        }
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() { return process_.waitForStarted(5000); }

  private:
    QProcess process_;
};

struct Latencies {
    std::vector<double> speak;
    std::vector<double> audio;
    QString note;  // why a figure is missing
};

// One ringing call, ended once announced. False when the program stopped answering.
bool timeOneCall(ControlChannel& control, GrowingFile& transcript, GrowingFile& audio,
                 Latencies* into) {
    const qint64 start = monotonicNs();
    if (!control.send(kRing)) {
        into->note = QStringLiteral("the control socket closed");
        return false;
    }
    const auto spoken = transcript.next({kSpeakCall, kCaller}, Clock::now() + kStepLimit);
    const QByteArray answer = control.answer(Clock::now() + kStepLimit);
    if (answer != "ok") {
        into->note =
            QStringLiteral("the control socket answered \"%1\"").arg(QString::fromUtf8(answer));
        return false;
    }
    const auto heard = audio.nextTimeAfter(start, Clock::now() + kStepLimit);
    if (spoken) {
        into->speak.push_back(static_cast<double>(*spoken - start) / 1e6);
    }
    if (heard) {
        into->audio.push_back(static_cast<double>(*heard - start) / 1e6);
    }
    if (!spoken) {
        into->note = QStringLiteral("no EngineSpeak line with the caller in the transcript");
    } else if (!heard) {
        into->note = QStringLiteral(
            "no audible samples reached ALSA (no ALSA device for espeak-ng, or the shim was "
            "not loaded)");
    }
    const bool hungUp = control.send(kHangUp) && control.answer(Clock::now() + kStepLimit) == "ok";
    std::this_thread::sleep_for(kPlayOut);
    return hungUp;
}

Latencies measure() {
    Latencies result;
    const QString shim = QStringLiteral(PELLAMOR_FIRST_AUDIO_SHIM);
    Workspace workspace;
    if (!workspace.ok()) {
        result.note = QStringLiteral("cannot prepare the temporary folder");
        return result;
    }
    if (!QFileInfo::exists(shim)) {
        result.note = QStringLiteral("the shim %1 is missing").arg(shim);
        return result;
    }
    GrowingFile transcript(workspace.path("transcript.txt"));
    GrowingFile audio(workspace.path("first_audio.log"));
    Program program(workspace, shim);
    if (!program.started()) {
        result.note = QStringLiteral("the program %1 did not start").arg(PELLAMOR_BINARY);
        return result;
    }
    const Clock::time_point startLimit = Clock::now() + std::chrono::seconds(20);
    ControlChannel control(workspace.path("control.sock"), startLimit);
    if (!control.connected() ||
        !transcript.next({QByteArrayLiteral("client\tAttachClient\t")}, startLimit)) {
        result.note = QStringLiteral("the program did not attach to its client (see %1)")
                          .arg(workspace.path("stderr.txt"));
        return result;
    }
    // The first call warms up: the voice loads its data on its first utterance.
    Latencies warmUp;
    if (!timeOneCall(control, transcript, audio, &warmUp)) {
        result.note = warmUp.note;
        return result;
    }
    for (int trial = 0; trial < kTrials; ++trial) {
        if (!timeOneCall(control, transcript, audio, &result)) {
            break;
        }
    }
    return result;
}

void IncomingCallAnnouncement(benchmark::State& state) {
    Latencies latencies;
    for (auto _ : state) {
        latencies = measure();
    }
    const Summary speak = summarise(latencies.speak);
    const Summary audio = summarise(latencies.audio);
    state.counters["speak_median_ms"] = speak.median;
    state.counters["speak_p95_ms"] = speak.p95;
    state.counters["audio_median_ms"] = audio.median;
    state.counters["audio_p95_ms"] = audio.p95;
    state.counters["speak_trials"] = static_cast<double>(latencies.speak.size());
    state.counters["audio_trials"] = static_cast<double>(latencies.audio.size());
    if (!latencies.note.isEmpty()) {
        std::fprintf(stderr, "note: %s\n", latencies.note.toUtf8().constData());
    }
}

BENCHMARK(IncomingCallAnnouncement)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
