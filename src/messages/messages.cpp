/*
 * Offers news that arrived while the window was in the background. windowActivated starts Timer2
 * when NewMessagesPending is set, and each 500 ms tick waits until the window is visible before
 * asking once. CommandRead toggles reading the sent text aloud.
 */
#include "messages/messages.h"

#include <QPlainTextEdit>
#include <QWidget>

#include "dialogs/show_dialog.h"
#include "platform/step.h"
#include "speech/speech_output.h"

namespace messages {

Messages::Messages(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {
    Timer2.setInterval(500);
    connect(&Timer2, &QTimer::timeout, this, &Messages::onTimer2);
}

void Messages::windowActivated() {
    if (NewMessagesPending) {
        Timer2.start();
    }
}

void Messages::windowDeactivated() {
    NewMessagesPending = false;
}

void Messages::onTimer2() {
    // The timer repeats, so an invisible window is checked again every 500 ms until it shows.
    if (!deps_.window.isVisible()) {
        return;
    }
    NewMessagesPending = false;
    Timer2.stop();
    speech::SpeechOutput* speech = deps_.speech();
    // The question is dropped, not postponed, when the received text is already in view or there
    // is no speech.
    if (deps_.txtInfoReceived.isVisible() || !speech) {
        return;
    }
    QString spec =
        QStringLiteral("Byly přijaty nové zprávy. Prohlédnout?|") + deps_.window.windowTitle();
    int answer = 0;
    platform::step([&] {
        answer = dialogs::ShowDialog(speech->bridge(), deps_.preferences, dialogs::kQuestion, spec,
                                     &deps_.window);
    });
    if (answer == 1) {
        deps_.viewEvents();
    }
}

void Messages::CommandRead() {
    speech::SpeechOutput* speech = deps_.speech();
    if (!deps_.txtInfo.isVisible() || !speech) {
        return;
    }
    platform::step([&] {
        if (speech->voice().IsTextBoxSpeaking()) {
            speech->voice().StopStream();
        } else {
            speech->voice().SpeakText(&deps_.txtInfo);
        }
    });
}

void Messages::stop() {
    Timer2.stop();
}

}  // namespace messages
