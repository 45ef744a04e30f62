// Start-up of the real program on the demo scenario, offscreen with silent backends: from
// process start to the first tick of the attach poll, and to the moment the client has
// granted access and delivered its groups, and to the first contact announced; and the peak
// memory of the whole process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct StartUp {
    double firstPollMs = -1;
    double attachedMs = -1;
    double announcedMs = -1;
    double peakRssMb = -1;
};

// Runs the program once with its start-up probe; it ends by itself once both have happened.
StartUp startOnce() {
    StartUp result;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("PELLAMOR_STARTUP_PROBE"), QStringLiteral("1"));
    // Never the user's own session bus: the program runs alone.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(PELLAMOR_BINARY));
    process.setArguments({QStringLiteral("--reader=silent"), QStringLiteral("--engine=silent"),
                          QStringLiteral("--sound=silent")});
    QElapsedTimer clock;
    clock.start();
    process.start();
    QByteArray pending;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(5);
        pending += process.readAllStandardError();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            if (line == "probe: attach poll") {
                result.firstPollMs = now;
            } else if (line == "probe: attached") {
                result.attachedMs = now;
            } else if (line == "probe: announced") {
                result.announcedMs = now;
            }
        }
        if (clock.elapsed() > 20000) {
            process.kill();
            break;
        }
    }
    process.waitForFinished(5000);
    rusage usage{};
    if (getrusage(RUSAGE_CHILDREN, &usage) == 0) {
        result.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB -> MB
    }
    return result;
}

void BM_StartUpToAttached(benchmark::State& state) {
    double pollSum = 0;
    double attachedSum = 0;
    double announcedSum = 0;
    double peak = 0;
    int runs = 0;
    for (auto _ : state) {
        const StartUp run = startOnce();
        if (run.firstPollMs < 0 || run.attachedMs < 0 || run.announcedMs < 0) {
            state.SkipWithError("the program did not report its start-up");
            return;
        }
        pollSum += run.firstPollMs;
        attachedSum += run.attachedMs;
        announcedSum += run.announcedMs;
        peak = std::max(peak, run.peakRssMb);  // the largest child so far
        ++runs;
        state.SetIterationTime(run.attachedMs / 1000.0);
    }
    state.counters["first_poll_ms"] = pollSum / runs;
    state.counters["attached_ms"] = attachedSum / runs;
    state.counters["first_contact_announced_ms"] = announcedSum / runs;
    state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BM_StartUpToAttached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
