// Text size of the main window and reading the sent text aloud.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "app/csetting.h"
#include "mainwindow/frm_main.h"
#include "platform/step.h"
#include "speech/speech_output.h"

namespace mainwindow {

namespace {

constexpr int kFontStep = 5;
constexpr int kSmallestAfterShrink = 10;

}  // namespace

void frmMain::SetFontSizes() {
    const int size = deps_.settings.InfoTextSize();
    if (size <= 0) {
        return;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             txtInfo, txtInfoReceived, txtAddress, lstContact, lstRss, Label1, lstOpenContact}) {
        platform::step([&] {
            QFont font = control->font();
            font.setPointSize(size);
            control->setFont(font);
        });
    }
}

// Larger by 5 points, as long as the contact list keeps room for two lines of the larger
// text in this window; otherwise a beep says it will not grow.
void frmMain::CommandLarger() {
    const int size = deps_.settings.InfoTextSize() + kFontStep;
    if (size > kMaxTextSize || !roomForTextSize(size)) {
        QApplication::beep();
        return;
    }
    deps_.settings.setInfoTextSize(size);
    SetFontSizes();
    Layout();
}

void frmMain::CommandSmaller() {
    int size = deps_.settings.InfoTextSize() - kFontStep;
    if (size <= 9) {
        size = kSmallestAfterShrink;
    }
    deps_.settings.setInfoTextSize(size);
    SetFontSizes();
    Layout();
}

// Reads the sent text aloud, or stops reading it.
void frmMain::CommandRead() {
    if (!txtInfo->isVisible() || !speech_) {
        return;
    }
    platform::step([&] {
        if (speech_->voice().IsTextBoxSpeaking()) {
            speech_->voice().StopStream();
        } else {
            speech_->voice().SpeakText(txtInfo);
        }
    });
}

}  // namespace mainwindow
