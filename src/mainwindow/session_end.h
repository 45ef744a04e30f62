#pragma once

#include <QObject>
#include <functional>

namespace platform {
class TerminationSignals;
}

namespace mainwindow {

// Keeps the session's settings when the program is ended from outside: a termination
// signal (kill, Ctrl+C, a closed terminal) and the desktop session's end run the window's
// exit sequence, as choosing "Ukončit" would. Closing the window normally only hides it,
// so without this nothing changed in the session would be saved at logout.
class SessionEnd : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        // Exits without asking, closing an open exit question first.
        std::function<void()> exitNow;
        // Runs the exit sequence at once if it has not run yet (the event loop is ending).
        std::function<void()> finishNow;
        // Saves the settings; the session manager may still cancel the logout.
        std::function<void()> saveSettings;
    };

    // `termination` may be null (no signal handling); it is not owned.
    SessionEnd(Deps deps, platform::TerminationSignals* termination, QObject* parent = nullptr);

  private:
    Deps deps_;
};

}  // namespace mainwindow
