/*
 * Answers an activation request in two steps: it shows the window at once and, 100 ms later
 * through the single-shot TimerSetFocus, brings it to the foreground. Separately,
 * announceFocusedControl gives the screen reader the window title and the text of the focused
 * control, for the two contact lists and the two text boxes only. stop cancels a pending
 * foreground step.
 */
#include "mainwindow/window_activation.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include "mainwindow/foreground.h"
#include "platform/step.h"
#include "speech/edit/text_control.h"
#include "speech/speech_output.h"

namespace mainwindow {

WindowActivation::WindowActivation(Deps deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {
    TimerSetFocus.setInterval(100);
    TimerSetFocus.setSingleShot(true);
    connect(&TimerSetFocus, &QTimer::timeout, this, &WindowActivation::onTimerSetFocus);
}

void WindowActivation::activationRequest() {
    speech::SpeechOutput* speech = deps_.speech();
    // The voice dialog is closed only when the voice is loaded and its form is visible.
    if (speech && speech->voice().isLoaded()) {
        platform::step([&] {
            if (speech->voice().form().isVisible()) {
                speech->voice().form().close();
            }
        });
    }
    deps_.showWindow();
    TimerSetFocus.start();
}

void WindowActivation::onTimerSetFocus() {
    TimerSetFocus.stop();
    BringToForeground(&deps_.window);
}

void WindowActivation::announceFocusedControl() {
    // The window's own focus child: the application's focus is restored only after the
    // window has been told it is active.
    QWidget* focus = deps_.window.focusWidget();
    speech::SpeechOutput* speech = deps_.speech();
    if (!speech || !focus || !focus->isVisible()) {
        return;
    }
    QString value;
    // The contact list's text comes from contactText, the open-contact list's from its current
    // item (empty when there is none), and the text boxes' from their current line; any other
    // control is not announced.
    if (focus == &deps_.lstContact) {
        value = deps_.contactText();
    } else if (focus == &deps_.lstOpenContact) {
        const QListWidgetItem* item = deps_.lstOpenContact.currentItem();
        value = item ? item->text() : QString();
    } else if (focus == &deps_.txtInfoReceived || focus == &deps_.txtInfo) {
        qsizetype column = 0;
        value = speech::CurrentEditLine(focus, column);
    } else {
        return;
    }
    speech->bridge().ReaderFocusVoice(deps_.window.windowTitle(), value, focus, &deps_.window,
                                      speech::kRoleOfControl, false, true, 0);
}

void WindowActivation::stop() {
    TimerSetFocus.stop();
}

}  // namespace mainwindow
