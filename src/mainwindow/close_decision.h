#pragma once

#include <optional>

// What a close request of the main window does: hide it to the tray, ask, or exit. Pure: the
// window gathers the request, asks the exit question when asksExitQuestion says so, and
// carries out the decision.
namespace mainwindow {

// The exit question's answers, in the order of its items; anything else (Escape, "Zpět")
// cancels.
enum ExitAnswer { kExitNow = 1, kHideNow = 2, kAlwaysExit = 3, kAlwaysHide = 4, kBack = 5 };

struct CloseRequest {
    bool trayExitChosen = false;  // "Konec" of the tray menu or File > Exit was the command
    bool altF4 = false;           // the request is the user's Alt+F4
    int exitMode = 0;             // the ExitMode setting: 1 always exit, 2 always hide, else ask
    bool hideOnClose = true;      // a plain close hides
    bool forceExit = false;       // an exit was requested (also while the question was open)
    int answer = 0;               // the exit question's answer, when it was asked
};

enum class CloseOutcome { Cancel, Hide, Exit };

struct CloseDecision {
    CloseOutcome outcome = CloseOutcome::Hide;
    bool hideOnClose = true;         // HideOnClose from now on
    bool silenceReader = false;      // stop the screen reader's speech first
    std::optional<int> newExitMode;  // store this ExitMode ("always ...")
    bool forgetKey = false;          // the Alt+F4 has been dealt with
};

// True when the request is answered by the exit question.
bool asksExitQuestion(const CloseRequest& request);

CloseDecision decideClose(const CloseRequest& request);

}  // namespace mainwindow
