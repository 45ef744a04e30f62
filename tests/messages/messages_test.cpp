/*
 * Drives the news offer of messages::Messages in a shown window with silent speech. Each case
 * marks news pending, signals the window's activation, then calls the second timer's handler by
 * hand and answers the modal question from a zero-delay timer. A counter stands for showing the
 * events, so each case can read whether the offer was made and accepted.
 */
#include "messages/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "dialogs/frm_msg12.h"
#include "speech/speech_output.h"
#include "support/qt_printers.h"
#include "support/silent_speech.h"

namespace {

class MessagesTest : public ::testing::Test {
  protected:
    MessagesTest() {
        window.setWindowTitle(QStringLiteral("Pellamor"));
        // The messages object is built only once the window and both text panels exist, since its
        // dependencies refer to them; the last hook counts each request to show the events.
        messages = std::make_unique<messages::Messages>(
            messages::Messages::Deps{[this] { return speech; }, preferences, window,
                                     txtInfoReceived, txtInfo, [this] { ++eventsShown; }});
        window.show();
    }

    SilentSpeech output;
    speech::SpeechOutput* speech = output.speech.get();
    speech::CommonPreferences& preferences = output.preferences;
    QWidget window;
    QPlainTextEdit txtInfoReceived{&window};
    QPlainTextEdit txtInfo{&window};
    int eventsShown = 0;
    std::unique_ptr<messages::Messages> messages;
};

// News that arrived while the window was away are offered when it comes back, unless a
// conversation is open; the answer decides whether the news are shown. (Nothing receives
// messages yet, so the news are marked pending by hand.)
TEST_F(MessagesTest, NewMessagesAreOfferedWhenTheWindowComesBack) {
    struct Case {
        const char* name;
        bool conversationOpen;
        Qt::Key answer;
        int eventsShown;
    };
    const Case cases[] = {{"yes", false, Qt::Key_Return, 1},
                          {"no", false, Qt::Key_Escape, 0},
                          {"conversation open", true, Qt::Key_Return, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eventsShown = 0;
        // A visible received-text panel is what these cases treat as an open conversation.
        txtInfoReceived.setVisible(c.conversationOpen);
        messages->setNewMessagesPending(true);
        messages->windowActivated();
        EXPECT_TRUE(messages->newsTimer().isActive());
        QString question;
        QObject pending;
        // The timer fires inside the modal loop that onTimer2 opens, so the key is typed while the
        // question is up; being owned by pending, it is dropped at the end of the iteration if no
        // question was asked.
        QTimer::singleShot(0, &pending, [&] {
            if (auto* box = qobject_cast<dialogs::frmMsg12*>(QApplication::activeModalWidget())) {
                question = box->txtMessage->toPlainText();
                QTest::keyClick(box, c.answer);
            }
        });
        messages->onTimer2();
        EXPECT_FALSE(messages->newsTimer().isActive());
        EXPECT_FALSE(messages->newMessagesPending());
        EXPECT_EQ(question, c.conversationOpen
                                ? QString()
                                : QStringLiteral("Byly přijaty nové zprávy. Prohlédnout?"));
        EXPECT_EQ(eventsShown, c.eventsShown);
    }
}

// Nothing is offered while the window is away, and going away forgets news pending.
TEST_F(MessagesTest, NothingIsOfferedToAHiddenWindow) {
    messages->setNewMessagesPending(true);
    window.hide();
    // With the window hidden, the handler leaves the news pending instead of consuming them.
    messages->onTimer2();
    EXPECT_TRUE(messages->newMessagesPending());
    messages->windowDeactivated();
    messages->windowActivated();
    EXPECT_FALSE(messages->newsTimer().isActive());
    EXPECT_EQ(eventsShown, 0);
}

}  // namespace
