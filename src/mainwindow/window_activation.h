#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace speech {
class SpeechOutput;
}

namespace mainwindow {

// The main window coming to the front: the activation request of a later instance, and
// telling the screen reader what has the focus once the window is active again.
class WindowActivation : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        QWidget& window;
        std::function<speech::SpeechOutput*()> speech;  // null while there is none
        std::function<void()> showWindow;               // shown by the Style setting
        const QListWidget& lstContact;
        const QListWidget& lstOpenContact;
        QPlainTextEdit& txtInfoReceived;
        QPlainTextEdit& txtInfo;
        // What the contact list says of its selected contact when it has the focus.
        std::function<QString()> contactText;
    };

    explicit WindowActivation(Deps deps, QObject* parent = nullptr);

    // The activation request of a later instance: closes the voice dialog, shows the window
    // and brings it to the front shortly after (TimerSetFocus).
    void activationRequest();
    void onTimerSetFocus();
    // Tells the screen reader what has the focus now that the window is active again.
    void announceFocusedControl();
    void stop();

    const QTimer& focusTimer() const { return TimerSetFocus; }

  private:
    Deps deps_;
    QTimer TimerSetFocus;
};

}  // namespace mainwindow
