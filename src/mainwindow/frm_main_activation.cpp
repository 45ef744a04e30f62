// Coming to the front: the activation request of a later instance, the focus
// announcement, the new-messages question and the spoken tooltips.
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "contacts/contact_list.h"
#include "dialogs/show_dialog.h"
#include "mainwindow/foreground.h"
#include "mainwindow/frm_main.h"
#include "platform/step.h"
#include "speech/edit/text_control.h"
#include "speech/speech_output.h"

namespace mainwindow {

void frmMain::activationRequest() {
    if (speech_ && speech_->voice().isLoaded()) {
        platform::step([&] {
            if (speech_->voice().form().isVisible()) {
                speech_->voice().form().close();
            }
        });
    }
    showWithStyle();
    TimerSetFocus.start();
}

void frmMain::exitRequest() {
    exitNow();
}

void frmMain::TimerSetFocus_Timer() {
    TimerSetFocus.stop();
    mainwindow::BringToForeground(this);
}

void frmMain::onActivated() {
    if (NewMessagesPending) {
        Timer2.start();
    }
    announceFocusedControl();
}

// Tells the screen reader what has the focus now that the window is active again.
void frmMain::announceFocusedControl() {
    // The window's own focus child: the application's focus is restored only after the
    // window has been told it is active.
    QWidget* focus = focusWidget();
    if (!speech_ || !focus || !focus->isVisible()) {
        return;
    }
    QString value;
    if (focus == lstContact) {
        if (lstContact->count() > 0 && !lstContact->currentItem()) {
            for (int row = 0; row < lstContact->count(); ++row) {
                if (lstContact->item(row)->text() == ReselectContact) {
                    lstContact->setCurrentRow(row);
                    break;
                }
            }
            ReselectContact.clear();
        }
        if (contactList_) {
            value = contactList_->GetContactItemString();
        }
    } else if (focus == lstOpenContact) {
        value = lstOpenContact->currentItem() ? lstOpenContact->currentItem()->text() : QString();
    } else if (focus == txtInfoReceived || focus == txtInfo) {
        qsizetype column = 0;
        value = speech::CurrentEditLine(focus, column);
    } else {
        return;
    }
    speech_->bridge().ReaderFocusVoice(windowTitle(), value, focus, this, 0, false, true, 0);
}

void frmMain::Timer2_Timer() {
    if (!isVisible()) {
        return;
    }
    NewMessagesPending = false;
    Timer2.stop();
    if (txtInfoReceived->isVisible() || !speech_) {
        return;
    }
    QString spec = QStringLiteral("Byly přijaty nové zprávy. Prohlédnout?|") + windowTitle();
    int answer = 0;
    platform::step([&] {
        answer = dialogs::ShowDialog(speech_->bridge(), deps_.preferences, dialogs::kQuestion, spec,
                                     this);
    });
    if (answer == 1) {
        menus.mnuViewEvents->trigger();
    }
}

void frmMain::SayImage(const QString& text) {
    if (text == LastSpokenTooltip) {
        return;
    }
    if (!LastSpokenTooltip.isEmpty() && speech_) {
        speech_->bridge().ReaderVoice(2, 0, text);
    }
    LastSpokenTooltip = text;
}

}  // namespace mainwindow
