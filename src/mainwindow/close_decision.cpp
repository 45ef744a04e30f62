/*
 * Turns a close request into a decision without touching any window. A plain close hides or exits
 * by hideOnClose and forceExit. The user's own Alt+F4, when no tray exit was chosen, first passes
 * through ExitMode or the question's answer. decideClose reads answer, so the caller fills it
 * whenever asksExitQuestion returned true.
 */
#include "mainwindow/close_decision.h"

namespace mainwindow {

namespace {

bool userAltF4(const CloseRequest& request) {
    return !request.trayExitChosen && request.altF4;
}

// Alt+F4 by the ExitMode setting or the question's answer; Cancel leaves everything as it
// was.
CloseDecision altF4Decision(const CloseRequest& request) {
    CloseDecision decision;
    decision.hideOnClose = request.hideOnClose;
    // Every non-cancel Alt+F4 decision marks the key as handled; the cancel result below leaves
    // forgetKey false.
    decision.forgetKey = true;
    const auto exitNow = [&decision] {
        decision.silenceReader = true;
        decision.hideOnClose = false;
    };
    if (request.exitMode == 1) {
        exitNow();
    } else if (request.exitMode == 2) {
        decision.hideOnClose = true;
    } else if (request.forceExit) {
        // An exit request arrived while the question was open and closed it.
        decision.hideOnClose = false;
    } else {
        switch (request.answer) {
            case kExitNow:
                exitNow();
                decision.outcome = CloseOutcome::Exit;
                break;
            case kHideNow:
                break;
            case kAlwaysExit:
                exitNow();
                decision.newExitMode = 1;
                break;
            case kAlwaysHide:
                decision.hideOnClose = true;
                decision.newExitMode = 2;
                break;
            default:
                // Any other answer, kBack included, cancels: hideOnClose stays as requested and no
                // ExitMode is stored.
                return {CloseOutcome::Cancel, request.hideOnClose, false, {}, false};
        }
    }
    return decision;
}

}  // namespace

bool asksExitQuestion(const CloseRequest& request) {
    return userAltF4(request) && request.exitMode != 1 && request.exitMode != 2;
}

CloseDecision decideClose(const CloseRequest& request) {
    CloseDecision decision;
    decision.hideOnClose = request.hideOnClose;
    if (userAltF4(request)) {
        decision = altF4Decision(request);
        if (decision.outcome == CloseOutcome::Cancel) {
            return decision;
        }
    }
    // Example: kHideNow with hideOnClose false in the request keeps hideOnClose false, so the
    // window still exits. kExitNow exits even when hiding was on.
    const bool exits =
        request.forceExit || !decision.hideOnClose || decision.outcome == CloseOutcome::Exit;
    decision.outcome = exits ? CloseOutcome::Exit : CloseOutcome::Hide;
    return decision;
}

}  // namespace mainwindow
