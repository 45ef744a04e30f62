/*
 * Turns each close of the main window into a decision. It gathers the request's facts, asks the
 * spoken exit question when asksExitQuestion says so, and lets decideClose choose the outcome.
 * Unless the outcome is Cancel, it applies the decision's effects: silencing the reader, the next
 * HideOnClose, a new ExitMode setting and forgetKey. exitNow and fileClose set the state that the
 * next close request reads, then close the window.
 */
#include "mainwindow/window_closing.h"

#include <QWidget>
#include <memory>

#include "app/csetting.h"
#include "app/program_caption.h"
#include "dialogs/frm_action.h"
#include "mainwindow/tray_icon.h"
#include "speech/reader/reader.h"
#include "speech/reader/reader_bridge.h"

namespace mainwindow {

namespace {

QString exitQuestionSpec() {
    const QString name = QString::fromLatin1(app::kCaption);
    return QStringLiteral("Co dělat?;Ukončit ") + name + QStringLiteral(";Skrýt ") + name +
           QStringLiteral(
               ";Vždy ukončit a příště se již neptat;Vždy skrýt a příště se již "
               "neptat;Zpět");
}

}  // namespace

WindowClosing::WindowClosing(Deps deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {}

CloseOutcome WindowClosing::onCloseRequest() {
    CloseRequest request;
    request.trayExitChosen = LastTrayCommand == TrayIcon::kTrayExit;
    request.altF4 = deps_.closeRequestIsAltF4();
    request.exitMode = deps_.settings.ExitMode();
    request.hideOnClose = HideOnClose;
    if (asksExitQuestion(request)) {
        request.answer = askExitQuestion();
    }
    // ForceExit is read after the question: an exitNow while the question is open sets it and
    // closes the question, and this same request then sees it.
    request.forceExit = ForceExit;
    const CloseDecision decision = decideClose(request);
    if (decision.outcome == CloseOutcome::Cancel) {
        return decision.outcome;
    }
    speech::ReaderBridge* reader = deps_.reader();
    if (decision.silenceReader && reader) {
        reader->ReaderVoice(speech::kVoiceSilence, speech::kNoParam, QString());
    }
    HideOnClose = decision.hideOnClose;
    if (decision.newExitMode) {
        deps_.settings.setExitMode(*decision.newExitMode);
    }
    if (decision.forgetKey) {
        deps_.forgetKey();
    }
    if (reader) {
        reader->NotifyReaderWindow(0);
    }
    return decision.outcome;
}

// The spoken action menu with the five answers; -1 when it closed without a choice.
int WindowClosing::askExitQuestion() {
    speech::ReaderBridge* reader = deps_.reader();
    if (!reader) {
        return kExitNow;  // nobody to ask: an explicit Alt+F4 exits
    }
    auto menu = std::make_unique<dialogs::frmAction>(*reader, deps_.preferences, &deps_.window);
    for (int item = 1; item <= 4; ++item) {
        menu->BlockOnAction(item, 3);
    }
    // Modal to this window only: the tray's "Konec" must still reach the program.
    menu->setWindowModality(Qt::WindowModal);
    // exitQuestion_ is set only around InitActions, so exitNow can close a question that is still
    // open; the menu is destroyed when this method returns.
    exitQuestion_ = menu.get();
    menu->InitActions(exitQuestionSpec());
    const int choice = menu->ActionChoice;
    exitQuestion_ = nullptr;
    return choice;
}

void WindowClosing::exitNow() {
    if (deps_.exited()) {
        return;
    }
    HideOnClose = false;
    ForceExit = true;
    // An open question is only closed here; the close request already under way then continues
    // with ForceExit set.
    if (exitQuestion_) {
        exitQuestion_->close();
        return;
    }
    deps_.window.close();
}

void WindowClosing::fileClose() {
    // Recording kTrayExit makes the next close request count as the tray's exit, as if "Konec" had
    // been chosen.
    LastTrayCommand = TrayIcon::kTrayExit;
    HideOnClose = false;
    deps_.window.close();
}

}  // namespace mainwindow
