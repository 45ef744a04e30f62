// The system-wide key hook's work for one key event: the decision alone, and on a real X
// display the recorded PageUp press whose action takes or gives back the key (a grab
// request flushed to the server). The X11 figures use a virtual X server the benchmark
// starts itself.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <memory>

#include <sys/prctl.h>

#include "platform/key_hook.h"
#include "platform/tick_clock.h"
#include "platform/x11_key_hook.h"

// Xlib's macros (None, KeyPress, …) clash with Qt's names: last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr int kPageUp = 33;
constexpr int kCtrl = 17;
constexpr int kScanCtrl = 29;
constexpr int kWaitMs = 5000;

// One Xvfb for the whole run, on a display it picks itself; empty when there is none.
QByteArray benchDisplay() {
    static std::unique_ptr<QProcess> server;
    static QByteArray display;
    if (server || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        return display;
    }
    server = std::make_unique<QProcess>();
    server->setStandardErrorFile(QProcess::nullDevice());
    server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server->start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    const QDeadlineTimer deadline(kWaitMs);
    while (!server->canReadLine() && server->waitForReadyRead(int(deadline.remainingTime()))) {
    }
    const QByteArray number = server->readLine().trimmed();
    if (!number.isEmpty()) {
        display = ":" + number;
    }
    // Stopped with the application, before the process object outlives it.
    qAddPostRoutine([] {
        server->terminate();
        server->waitForFinished(kWaitMs);
        server.reset();
    });
    return display;
}

void BM_KeyHookLogic_PageUp(benchmark::State& state) {
    platform::SteadyTickClock clock;
    platform::KeyHookActions actions;
    actions.pageUp = [] { return true; };
    platform::KeyHookLogic logic(clock, actions);
    const platform::HookKeyEvent press{kPageUp, 104, false, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(logic.onKey(press));
    }
}
BENCHMARK(BM_KeyHookLogic_PageUp);

void BM_KeyHookLogic_CtrlPress(benchmark::State& state) {
    platform::SteadyTickClock clock;
    platform::KeyHookActions actions;
    actions.isTextBoxSpeaking = [] { return true; };
    actions.stopSpeech = [] {};
    platform::KeyHookLogic logic(clock, actions);
    const platform::HookKeyEvent press{kCtrl, kScanCtrl, false, 2};
    for (auto _ : state) {
        benchmark::DoNotOptimize(logic.onKey(press));
    }
}
BENCHMARK(BM_KeyHookLogic_CtrlPress);

// From the record callback's hand-over to the decision taken and the grab request sent:
// every PageUp press takes the key or gives it back, so each one changes the grab.
void BM_X11Hook_RecordedPageUpChangesTheGrab(benchmark::State& state) {
    const QByteArray display = benchDisplay();
    if (display.isEmpty()) {
        state.SkipWithError("Xvfb is not installed or did not start");
        return;
    }
    platform::SteadyTickClock clock;
    platform::X11KeyHook* hookOfAction = nullptr;
    bool taken = false;
    platform::KeyHookActions actions;
    actions.pageUp = [&] {
        taken = !taken;
        hookOfAction->setTakenKeys(taken, false);
        return taken;
    };
    const std::unique_ptr<platform::X11KeyHook> hook =
        platform::X11KeyHook::open(clock, actions, display.constData());
    if (!hook) {
        state.SkipWithError("the X11 hook did not start");
        return;
    }
    hookOfAction = hook.get();
    Display* client = XOpenDisplay(display.constData());
    const int pageUp = XKeysymToKeycode(client, XK_Page_Up);
    XCloseDisplay(client);
    for (auto _ : state) {
        benchmark::DoNotOptimize(hook->onRecordedKey(pageUp, false));
    }
    hook->sync();
}
BENCHMARK(BM_X11Hook_RecordedPageUpChangesTheGrab);

// For comparison: from a key pressed through XTEST to the logic's decision, which adds the
// X server's delivery of recorded events to the hook's own work.
void BM_X11Hook_XtestKeyToDecision(benchmark::State& state) {
    const QByteArray display = benchDisplay();
    if (display.isEmpty()) {
        state.SkipWithError("Xvfb is not installed or did not start");
        return;
    }
    platform::SteadyTickClock clock;
    QEventLoop loop;
    platform::KeyHookActions actions;
    actions.pageUp = [&] {
        loop.quit();
        return false;
    };
    const std::unique_ptr<platform::X11KeyHook> hook =
        platform::X11KeyHook::open(clock, actions, display.constData());
    Display* keyboard = XOpenDisplay(display.constData());
    if (!hook || !keyboard) {
        state.SkipWithError("the X11 hook did not start");
        return;
    }
    const unsigned int pageUp = XKeysymToKeycode(keyboard, XK_Page_Up);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        // The X server sends recorded events on when it writes to some client; a real key
        // goes to the focused window, here the reply to XSync plays that part.
        XTestFakeKeyEvent(keyboard, pageUp, True, CurrentTime);
        XSync(keyboard, False);
        timeout.start(kWaitMs);
        loop.exec();
        state.SetIterationTime(double(elapsed.nsecsElapsed()) * 1e-9);
        XTestFakeKeyEvent(keyboard, pageUp, False, CurrentTime);
        XSync(keyboard, False);
    }
    XCloseDisplay(keyboard);
}
BENCHMARK(BM_X11Hook_XtestKeyToDecision)->UseManualTime()->Iterations(200);

}  // namespace
