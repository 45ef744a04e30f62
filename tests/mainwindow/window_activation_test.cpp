#include "mainwindow/window_activation.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <memory>

#include "speech/speech_output.h"
#include "support/qt_printers.h"
#include "support/silent_speech.h"

namespace {

using mainwindow::WindowActivation;

// The activation of a small window with the main window's lists and text panels, with a
// silent speech output (the voice dialog is real) and a recording reader.
class WindowActivationTest : public ::testing::Test {
  protected:
    WindowActivationTest() {
        window.setWindowTitle(QStringLiteral("Pellamor"));
        window.resize(400, 300);
    }

    SilentSpeech output;
    speech::SpeechOutput* speech = output.speech.get();
    speech::CommonPreferences& preferences = output.preferences;
    QWidget window;
    QListWidget* lstContact = new QListWidget(&window);
    QListWidget* lstOpenContact = new QListWidget(&window);
    QPlainTextEdit* txtInfoReceived = new QPlainTextEdit(&window);
    QPlainTextEdit* txtInfo = new QPlainTextEdit(&window);
    int showRequests = 0;
    WindowActivation activation{WindowActivation::Deps{
        window, [this] { return speech; },
        [this] {
            ++showRequests;
            window.show();
        },
        *lstContact, *lstOpenContact, *txtInfoReceived, *txtInfo, [] { return QString(); }}};
};

// The activation request of a later instance shows a hidden or minimised window and, a
// moment later, brings it to the front; an open voice dialog is closed first.
TEST_F(WindowActivationTest, ActivationRequestBringsAHiddenWindowBack) {
    enum Away { Hidden, Minimised };
    struct Case {
        const char* name;
        Away away;
        bool voiceDialogOpen;
    };
    const Case cases[] = {{"hidden", Hidden, false},
                          {"minimised", Minimised, false},
                          {"hidden, voice dialog open", Hidden, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showRequests = 0;
        c.away == Hidden ? window.hide() : window.showMinimized();
        if (c.voiceDialogOpen) {
            speech->voice().form().show();
        }
        activation.activationRequest();
        EXPECT_EQ(showRequests, 1);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(activation.focusTimer().isActive());
        if (c.voiceDialogOpen) {
            EXPECT_FALSE(speech->voice().isLoaded() && speech->voice().form().isVisible());
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !activation.focusTimer().isActive(); }, 2000));
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
}

}  // namespace
