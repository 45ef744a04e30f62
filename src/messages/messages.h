#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QPlainTextEdit;
class QWidget;

namespace speech {
class SpeechOutput;
struct CommonPreferences;
}  // namespace speech

namespace messages {

// Messages and conversations. So far: the question about news that arrived while the
// window was away (Timer2, NewMessagesPending) and reading the sent text aloud.
class Messages : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        std::function<speech::SpeechOutput*()> speech;  // null while there is none
        const speech::CommonPreferences& preferences;
        QWidget& window;
        QPlainTextEdit& txtInfoReceived;
        QPlainTextEdit& txtInfo;
        // Shows the news (the View menu's events).
        std::function<void()> viewEvents;
    };

    explicit Messages(Deps deps, QObject* parent = nullptr);

    // The main window became active: news pending are offered shortly.
    void windowActivated();
    // The main window went to the background: news from now on are pending.
    void windowDeactivated();
    void onTimer2();
    // Reads the sent text aloud, or stops reading it.
    void CommandRead();
    void stop();

    bool newMessagesPending() const { return NewMessagesPending; }
    void setNewMessagesPending(bool pending) { NewMessagesPending = pending; }
    const QTimer& newsTimer() const { return Timer2; }

  private:
    Deps deps_;
    QTimer Timer2;
    bool NewMessagesPending = false;
};

}  // namespace messages
