#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "calls/call_keys.h"
#include "skype/client.h"

class QLabel;

namespace app {
class cSetting;
}
namespace platform {
class RadioNotice;
}
namespace speech {
class ReaderBridge;
class SpeechOutput;
}  // namespace speech

namespace calls {

// Calls: announces a ringing call and repeats it every three seconds (TimerCall), answers
// and ends calls (also from PageUp and PageDown pressed anywhere), places calls by the
// client's version, and asks a radio player to pause while a call rings.
class Calls : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        std::function<skype::Client*()> client;         // null while there is none
        std::function<speech::ReaderBridge*()> reader;  // null while there is none
        std::function<speech::SpeechOutput*()> speech;  // null while there is none
        const app::cSetting& settings;                  // AnnounceNewCall
        QLabel& Label1;
        // The Skype name of the contact selected in the contact list; empty for none.
        std::function<QString()> selectedHandle;
        // The client's version text, as read when connecting.
        std::function<QString()> clientVersion;
        platform::RadioNotice* radio = nullptr;
        // Makes the main window visible, restored and in front (PhCall).
        std::function<void()> bringUp;
        // Opens a call address; by default through the desktop (platform::openUrl).
        std::function<void(const QString& address)> openAddress;
    };

    static constexpr int kTimerCallMs = 3000;

    explicit Calls(Deps deps, QObject* parent = nullptr);

    // The client's event: a call changed its status.
    void CallStatus(skype::CallPtr pCall, int Status);
    void onTimerCall();
    // Calls `strUserName`, or the selected contact when it is empty.
    void CallAction(const QString& strUserName);
    // The menu's "Volat" and the action menu's: calls the selected contact.
    void Command_NewCall();
    // Answers the ringing call.
    void CallAction_Receive();
    // Rejects the ringing call or ends the current one.
    void CallAction_Abort();
    // Another program asks for a call: the window comes up, then the call is placed.
    int PhCall(const QString& Recipient);

    // PageUp and PageDown pressed anywhere: true when the key was taken.
    bool hookPageUp();
    bool hookPageDown();
    // Whether the keys must be taken from other applications now.
    CallKeysState keysState() const;

    void stop();

    const skype::CallPtr& currentCall() const { return oCall; }
    const skype::CallPtr& ringingCall() const { return RingingCall; }
    const QString& callerText() const { return CallerText; }
    const QTimer& callTimer() const { return TimerCall; }

  signals:
    // PageUp and PageDown are to be taken from other applications (true) or given back.
    void takenKeysChanged(bool pageUp, bool pageDown);

  private:
    void announceCaller();
    void say(const QString& text);
    void setLabel(const QString& text);
    void notifyRadio(int mode);
    int callStatusOf(const skype::CallPtr& call) const;
    QString partnerName(const skype::CallPtr& call) const;
    // Re-derives the taken keys after anything that may change them.
    void updateTakenKeys();

    Deps deps_;
    QTimer TimerCall;
    skype::CallPtr oCall;
    skype::CallPtr RingingCall;
    skype::UserPtr CallTarget;
    QString CallerText;  // "Volá " + CallerName
    QString CallerName;
    bool pageUpTaken_ = false;
    bool pageDownTaken_ = false;
};

}  // namespace calls
