/*
 * Tracks one ringing incoming call (RingingCall) and one placed or answered call (oCall), speaking
 * and labelling what happens. CallStatus events from the client start TimerCall for an incoming
 * ringing call, and each tick re-reads that call's status and repeats the announcement until it
 * stops ringing. Answering moves RingingCall into oCall, and aborting finishes whichever of the
 * two is set. Every path that can change the calls ends in updateTakenKeys, which turns keysState
 * into the PageUp and PageDown decisions. Each client access runs inside step, and the code treats
 * a failed step as leaving its variable at the value it started with.
 */
#include "calls/calls.h"

#include <QLabel>

#include "app/csetting.h"
#include "calls/call_route.h"
#include "platform/debug_output.h"
#include "platform/open_url.h"
#include "platform/radio.h"
#include "platform/step.h"
#include "speech/reader/reader.h"
#include "speech/reader/reader_bridge.h"
#include "speech/speech_output.h"
#include "speech/voice/stream_text.h"

namespace calls {

namespace {

using platform::step;

// The client's call type and status codes compared here. Only the incoming types 0 and 2 are
// announced.
constexpr int kIncomingPstn = 0;
constexpr int kIncomingP2P = 2;
constexpr int kRinging = 4;
constexpr int kInProgress = 5;
constexpr int kFinished = 7;

// Failed, finished, missed, refused, busy, cancelled: the call will not go on.
bool callIsOver(int status) {
    return status == 3 || (status >= kFinished && status <= 11);
}

// Two handles name the same call when they are the same pointer or their IDs match. A failed ID
// read counts as different calls.
bool sameCall(const skype::CallPtr& a, const skype::CallPtr& b) {
    if (a == b) {
        return true;
    }
    bool same = false;
    step([&] { same = a->ID() == b->ID(); });
    return same;
}

}  // namespace

// An openAddress given in Deps is kept. Only an empty one gets the desktop default, so CallAction
// can call it without a null check.
Calls::Calls(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {
    TimerCall.setInterval(kTimerCallMs);
    connect(&TimerCall, &QTimer::timeout, this, &Calls::onTimerCall);
    if (!deps_.openAddress) {
        deps_.openAddress = [](const QString& address) { platform::openUrl(address); };
    }
}

void Calls::CallStatus(skype::CallPtr pCall, int Status) {
    if (!pCall) {
        return;
    }
    // type starts at -1 so a failed read matches neither incoming type. An empty partner also
    // skips the announcement.
    int type = -1;
    QString partner;
    step([&] { type = pCall->CallType(); });
    step([&] { partner = pCall->PartnerHandle(); });
    if ((type == kIncomingP2P || type == kIncomingPstn) && Status == kRinging &&
        !partner.isEmpty()) {
        CallerName = partnerName(pCall);
        CallerText = QStringLiteral("Volá ") + CallerName;
        announceCaller();
        setLabel(CallerText);
        // Each new ringing incoming call replaces RingingCall. The timer is started only when it
        // is not running, because QTimer::start would restart its three-second period.
        RingingCall = pCall;
        if (!TimerCall.isActive()) {
            TimerCall.start();
        }
        notifyRadio(platform::RadioNotice::kCallStarts);
    }
    // Status 7 tells the radio the call is over for any call, even one not tracked here.
    if (Status == kFinished) {
        notifyRadio(platform::RadioNotice::kCallOver);
    }
    // The answered call ended on the other side: PageUp and PageDown go back to the other
    // applications instead of staying taken until PageDown is pressed here.
    if (oCall && !RingingCall && callIsOver(Status) && sameCall(pCall, oCall)) {
        // Happens only while nothing rings, because while a call rings the timer belongs to that
        // call.
        TimerCall.stop();
    }
    updateTakenKeys();
}

void Calls::onTimerCall() {
    if (!RingingCall) {
        return;
    }
    // A failed read gives 0, which counts as not ringing: the timer stops, and the call is dropped
    // because 0 is not in progress either.
    const int status = callStatusOf(RingingCall);
    if (status != kRinging) {
        TimerCall.stop();
        // Answered in the client itself: PageDown still ends it, and the radio stays paused
        // until the call ends. Otherwise the call is gone and PageDown is free for the next.
        if (status != kInProgress) {
            RingingCall.reset();
            notifyRadio(platform::RadioNotice::kCallOver);
        }
        updateTakenKeys();
        return;
    }
    // Still ringing: the caller is announced again on each tick, every kTimerCallMs (3000 ms).
    announceCaller();
}

// "Volá " + the caller's name in the program's own voice, when calls are announced.
void Calls::announceCaller() {
    // Only the setting value 1 enables the announcement. Any other value stays silent.
    if (deps_.settings.AnnounceNewCall() != 1) {
        return;
    }
    if (speech::SpeechOutput* speech = deps_.speech ? deps_.speech() : nullptr) {
        step([&] { speech->voice().SpeakStream(speech::StreamCall(CallerName)); });
    }
}

void Calls::CallAction(const QString& strUserName) {
    QString name = strUserName;
    // An empty name falls back to the selected contact. Without selectedHandle the name stays
    // empty and nothing is called.
    if (name.isEmpty() && deps_.selectedHandle) {
        name = deps_.selectedHandle();
    }
    // A current call that rings or is in progress blocks a new one. A finished call, or one whose
    // status cannot be read (0), does not.
    if (oCall) {
        const int status = callStatusOf(oCall);
        if (status == kRinging || status == kInProgress) {
            setLabel(QStringLiteral(" Nelze volat, nejprve ukončete stávající hovor."));
            // Speaks Label1's text back, so the words spoken match the label.
            say(deps_.Label1.text());
            return;
        }
    }
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    if (name.isEmpty() || !client) {
        return;
    }
    // A target that cannot be found is none: never the contact called last time.
    CallTarget.reset();
    step([&] { CallTarget = client->UserByHandle(name); });
    QString handle;
    // A missing user or a failed Handle read stops here, before anything is placed.
    if (!CallTarget || !step([&] { handle = CallTarget->Handle(); })) {
        return;
    }
    const QString version = deps_.clientVersion ? deps_.clientVersion() : QString();
    // Example: version "7.1" opens "skype:handle?call" through openAddress and leaves oCall as it
    // was. Version "6.2", or an empty version, places the call directly and stores it in oCall.
    if (callsThroughAddress(version)) {
        step([&] { deps_.openAddress(callAddress(handle)); });
    } else {
        step([&] { oCall = client->PlaceCallTo(handle); });
    }
    setLabel(QStringLiteral(" Volám..."));
    say(deps_.Label1.text());
    updateTakenKeys();
}

void Calls::Command_NewCall() {
    CallAction(QString());
}

void Calls::CallAction_Receive() {
    // The ringing call becomes oCall, but TimerCall keeps running, so PageUp and PageDown stay
    // taken until the answered call ends.
    if (RingingCall) {
        oCall = RingingCall;
        step([&] { oCall->Answer(); });
        RingingCall.reset();
    }
    // With nothing ringing, this only relabels the current call, if there is one.
    if (oCall) {
        setLabel(QStringLiteral(" Hovor ") + partnerName(oCall));
    }
    updateTakenKeys();
}

void Calls::CallAction_Abort() {
    // A ringing call is refused and dropped, and oCall is left as it is in this branch.
    if (RingingCall) {
        step([&] { RingingCall->Finish(); });
        RingingCall.reset();
        TimerCall.stop();
    } else if (oCall) {
        step([&] { oCall->Finish(); });
        setLabel(QStringLiteral(" Hovor ") + partnerName(oCall) + QStringLiteral(" ukončen."));
        say(deps_.Label1.text());
        TimerCall.stop();
        oCall.reset();
    }
    // The radio is told the call is over even when neither call was set.
    notifyRadio(platform::RadioNotice::kCallOver);
    updateTakenKeys();
}

int Calls::PhCall(const QString& Recipient) {
    if (deps_.bringUp) {
        step([&] { deps_.bringUp(); });
    }
    CallAction(Recipient);
    // Always returns 0 to the asking program, whatever CallAction did.
    return 0;
}

bool Calls::hookPageUp() {
    if (!pageUpTaken(keysState())) {
        return false;
    }
    platform::OutputDebugString(QStringLiteral("skype.vesk: keyhook PgUp"));
    CallAction_Receive();
    return true;
}

bool Calls::hookPageDown() {
    const CallKeysState state = keysState();
    platform::OutputDebugString(QStringLiteral("skype.vesk: keyhook PgDn 0 / CallStatus: ") +
                                QString::number(state.callStatus));
    // Without oCall, the count is logged unless reading it failed (-1). With no client the count
    // logged is 0.
    if (!state.hasCall && state.activeCalls >= 0) {
        platform::OutputDebugString(QStringLiteral("skype.vesk: keyhook PgDn 1 / cnt: ") +
                                    QString::number(state.activeCalls));
    }
    if (!pageDownTaken(state)) {
        return false;
    }
    CallAction_Abort();
    return true;
}

// With oCall, only its status is read. Without it, the client's active call count is read: 0 with
// no client, and -1 when the read fails.
CallKeysState Calls::keysState() const {
    CallKeysState state;
    state.timerCall = TimerCall.isActive();
    state.hasCall = static_cast<bool>(oCall);
    state.callStatus = oCall ? callStatusOf(oCall) : 0;
    if (!oCall) {
        skype::Client* client = deps_.client ? deps_.client() : nullptr;
        state.activeCalls = 0;
        if (client && !step([&] { state.activeCalls = client->ActiveCallList().Count(); })) {
            state.activeCalls = -1;
        }
    }
    return state;
}

void Calls::stop() {
    TimerCall.stop();
}

void Calls::say(const QString& text) {
    if (speech::ReaderBridge* reader = deps_.reader ? deps_.reader() : nullptr) {
        step([&] { reader->ReaderVoice(speech::kVoiceSpeak, speech::kNoParam, text); });
    }
}

void Calls::setLabel(const QString& text) {
    deps_.Label1.setText(text);
}

void Calls::notifyRadio(int mode) {
    if (deps_.radio) {
        step([&] { deps_.radio->NotifyRadio(mode); });
    }
}

int Calls::callStatusOf(const skype::CallPtr& call) const {
    // A failed read gives 0, which no check here treats as ringing or in progress.
    int status = 0;
    step([&] { status = call->Status(); });
    return status;
}

QString Calls::partnerName(const skype::CallPtr& call) const {
    QString name;
    step([&] { name = call->PartnerDisplayName(); });
    return name;
}

void Calls::updateTakenKeys() {
    const CallKeysState state = keysState();
    const bool pageUp = pageUpTaken(state);
    const bool pageDown = pageDownTaken(state);
    // Compares with the last emitted pair, so takenKeysChanged fires only on a change. Both start
    // false, so nothing is emitted until a key first becomes taken.
    if (pageUp == pageUpTaken_ && pageDown == pageDownTaken_) {
        return;
    }
    pageUpTaken_ = pageUp;
    pageDownTaken_ = pageDown;
    emit takenKeysChanged(pageUp, pageDown);
}

}  // namespace calls
