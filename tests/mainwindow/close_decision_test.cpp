#include "mainwindow/close_decision.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using mainwindow::CloseOutcome;
using mainwindow::CloseRequest;

struct Case {
    const char* name;
    CloseRequest request;
    bool asks;
    CloseOutcome outcome;
    bool hideOnClose;  // afterwards
    bool silence;
    std::optional<int> newExitMode;
};

CloseRequest altF4(int answer, int exitMode = 0) {
    CloseRequest request;
    request.altF4 = true;
    request.exitMode = exitMode;
    request.answer = answer;
    return request;
}

CloseRequest plain() {
    return {};
}

// Every way a close request can go. Traps: only the user's own Alt+F4 asks (the tray's
// "Konec" after an Alt+F4 does not); "Skrýt" hides but changes nothing else; an exit
// request that arrives while the question is open exits whatever the question would have
// said; "Zpět" and a closed question leave everything as it was.
TEST(CloseDecision, EveryWayOfClosing) {
    CloseRequest afterFileExit = altF4(0);
    afterFileExit.trayExitChosen = true;
    afterFileExit.hideOnClose = false;
    CloseRequest exitRequest = plain();
    exitRequest.forceExit = true;
    exitRequest.hideOnClose = false;
    CloseRequest exitRequestDuringQuestion = altF4(0);
    exitRequestDuringQuestion.forceExit = true;
    CloseRequest exitRequestAlwaysHide = altF4(0, 2);
    exitRequestAlwaysHide.forceExit = true;
    CloseRequest hideAfterNoHide = altF4(mainwindow::kHideNow);
    hideAfterNoHide.hideOnClose = false;

    const Case cases[] = {
        {"close box", plain(), false, CloseOutcome::Hide, true, false, {}},
        {"Alt+F4, exit", altF4(mainwindow::kExitNow), true, CloseOutcome::Exit, false, true, {}},
        {"Alt+F4, hide", altF4(mainwindow::kHideNow), true, CloseOutcome::Hide, true, false, {}},
        {"Alt+F4, always exit", altF4(mainwindow::kAlwaysExit), true, CloseOutcome::Exit, false,
         true, 1},
        {"Alt+F4, always hide", altF4(mainwindow::kAlwaysHide), true, CloseOutcome::Hide, true,
         false, 2},
        {"Alt+F4, back", altF4(mainwindow::kBack), true, CloseOutcome::Cancel, true, false, {}},
        {"Alt+F4, question closed", altF4(-1), true, CloseOutcome::Cancel, true, false, {}},
        {"Alt+F4 with ExitMode 1", altF4(0, 1), false, CloseOutcome::Exit, false, true, {}},
        {"Alt+F4 with ExitMode 2", altF4(0, 2), false, CloseOutcome::Hide, true, false, {}},
        {"File > Exit after Alt+F4", afterFileExit, false, CloseOutcome::Exit, false, false, {}},
        {"exit request of another program",
         exitRequest,
         false,
         CloseOutcome::Exit,
         false,
         false,
         {}},
        {"exit request during the question",
         exitRequestDuringQuestion,
         true,
         CloseOutcome::Exit,
         false,
         false,
         {}},
        {"exit request with ExitMode 2",
         exitRequestAlwaysHide,
         false,
         CloseOutcome::Exit,
         true,
         false,
         {}},
        {"hide answered after File > Exit was cancelled",
         hideAfterNoHide,
         true,
         CloseOutcome::Exit,
         false,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mainwindow::asksExitQuestion(c.request), c.asks);
        const mainwindow::CloseDecision decision = mainwindow::decideClose(c.request);
        EXPECT_EQ(decision.outcome, c.outcome);
        EXPECT_EQ(decision.hideOnClose, c.hideOnClose);
        EXPECT_EQ(decision.silenceReader, c.silence);
        EXPECT_EQ(decision.newExitMode, c.newExitMode);
        // The Alt+F4 is forgotten once dealt with; a cancelled one stays for the next close.
        const bool userAltF4 = c.request.altF4 && !c.request.trayExitChosen;
        EXPECT_EQ(decision.forgetKey, userAltF4 && c.outcome != CloseOutcome::Cancel);
    }
}

}  // namespace
