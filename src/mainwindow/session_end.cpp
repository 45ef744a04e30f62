/*
 * Connects three ways the program can end from outside to the window's callbacks: a termination
 * signal to exitNow, the session manager's commit request to saveSettings, and the event loop's
 * end to finishNow, each run through platform::step.
 */
#include "mainwindow/session_end.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/step.h"
#include "platform/termination_signals.h"

namespace mainwindow {

SessionEnd::SessionEnd(Deps deps, platform::TerminationSignals* termination, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    if (termination) {
        connect(termination, &platform::TerminationSignals::received, this,
                [this] { platform::step([&] { deps_.exitNow(); }); });
    }
    // Only a GUI application receives the session manager's request; a plain core application
    // skips this connection.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this] { platform::step([&] { deps_.saveSettings(); }); });
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { platform::step([&] { deps_.finishNow(); }); });
}

}  // namespace mainwindow
