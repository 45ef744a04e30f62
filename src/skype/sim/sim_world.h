#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "skype/client.h"
#include "skype/sim/scenario.h"

namespace platform {
class Transcript;
}

namespace skype::sim {

// Where the world's events go: the simulated client object, which emits them as signals
// and runs delayed behaviour on its timers. Null once the client object is gone.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void emitCallStatus(const CallPtr& call, int status) = 0;
    virtual void emitMessageStatus(const ChatMessagePtr& message, int status) = 0;
    virtual void emitOnlineStatus(const UserPtr& user, int status) = 0;
    virtual void emitAuthorizationRequest(const UserPtr& user) = 0;
    virtual void emitFileTransferStatus(const FileTransferPtr& transfer, int status) = 0;
    virtual void emitError(int number, const QString& description) = 0;
    // Runs `action` on the GUI thread after `delay`, unless the client is gone by then.
    virtual void later(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

// Error numbers of the simulated client.
enum SimErrorNumber {
    kInvalidHandle = 7,
    kInvalidState = 10,
    kInvalidValue = 11,
    kUnknownProperty = 12,
    kNotRunning = 13,
    kNotAttached = 14,
    kClientGone = 15,
};

// Call numbers the program relies on.
enum CallNumbers {
    kCallIncomingPstn = 0,
    kCallOutgoingPstn = 1,
    kCallIncomingP2P = 2,
    kCallOutgoingP2P = 3,
    kCallFailed = 3,
    kCallRinging = 4,
    kCallInProgress = 5,
    kCallFinished = 7,
    kCallMissed = 8,
};

enum MessageNumbers {
    kMessageSending = 0,
    kMessageSent = 1,
    kMessageReceived = 2,
    kMessageSaid = 4,
    kMessageFileNotice = 6,
};

// The simulated client's whole state and behaviour. The object handles (users, calls,
// messages, groups) keep it alive and act on it; the client object raises its events.
class SimWorld : public std::enable_shared_from_this<SimWorld> {
  public:
    struct UserState {
        ScenarioUser data;
        Relation relation = Relation::Friend;
        bool blockedWithoutHistory = false;
        std::optional<Relation> beforeBlock;
        bool removed = false;  // taken off the contact list at some time
        bool recentlyContacted = false;
    };
    struct CallState {
        int id = 0;
        QString partner;  // the scenario user, also when the call does not show them
        int type = 0;
        int status = 0;
        bool callerHidden = false;  // the call shows no partner handle or name
    };
    struct MessageState {
        int id = 0;
        QString from;
        QString fromDisplayName;
        int type = 0;
        int status = 0;
        QString body;
        QString chatName;
    };
    struct TransferState {
        int id = 0;
        QString partner;
        QString fileName;
        int status = 0;
    };

    SimWorld(Scenario scenario, platform::Transcript* transcript);

    void setSink(EventSink* sink) { sink_ = sink; }

    // Throws the scenario's configured failure for `member`, when its dice say so.
    void maybeFail(const QString& member);
    void record(const QString& operation, const QStringList& arguments = {});
    // Throws unless access is granted; every member but the attach ones needs it.
    void requireAttached(const QString& member);
    EventSink& sink(const QString& member);

    // Attaching.
    QString clientVersion();
    void attachClient();
    int attachStatus() const { return attachStatus_; }
    bool contactsDelivered() const { return contactsDelivered_; }
    bool permissionPromptShown() const { return promptShown_; }
    // The user allowed access in the client: an attach that is waiting is granted at once.
    void allowAccess();
    void startClient();
    void shutdownClient();
    std::function<void(bool shown)> onPermissionPrompt;  // the client shows its prompt window
    std::function<void()> onAccessGranted;               // starts the timeline

    // Users.
    int ownIndex() const { return 0; }
    std::optional<int> indexOf(const QString& handle) const;
    int requireUser(const QString& handle) const;  // throws kInvalidHandle
    UserState& user(int index) { return users_[static_cast<size_t>(index)]; }
    const UserState& user(int index) const { return users_[static_cast<size_t>(index)]; }
    int userCount() const { return static_cast<int>(users_.size()); }
    // The one object of user `index`, made on first use: the contact list walks every group
    // on each status event, and a new object per member would dominate that walk.
    UserPtr userObject(int index);
    // Drops the cached objects, which hold the world: the client calls it when it goes.
    void dropObjectCache() { userObjects_.clear(); }
    QVariant userProperty(int index, const QString& name) const;
    void setUserProperty(int index, const QString& name, const QVariant& value);
    void setAuthorized(int index, bool authorized);
    void setBlocked(int index, bool blocked);
    int buddyStatus(int index) const;
    QList<UserPtr> findUsers(const QString& text);

    // Groups: built-in types and the custom ones (type 12), derived from the users' state.
    bool inGroup(const UserState& user, int type, const QString& customName) const;
    GroupCollection contactGroups();
    GroupCollection groupList();
    QList<UserPtr> groupUsers(int type, const QString& customName);
    void groupRemoveUser(int type, const QString& customName, const QString& handle);

    int ownStatus() const { return users_.front().data.status; }
    void setOwnStatus(int status);
    void setMoodText(const QString& text);

    // Calls.
    CallState& call(int id);
    CallPtr callObject(int id);
    CallPtr placeCall(const QString& target);
    CallPtr incomingCall(const QString& from, int type = kCallIncomingP2P,
                         bool callerHidden = false);
    void answerCall(int id);
    void finishCall(int id);
    void changeCallStatus(const QString& partner, int status);
    QList<CallPtr> activeCalls();
    static bool isActiveCallStatus(int status);

    // Chats and messages.
    QString chatNameWith(const QString& handle) const;
    ChatPtr openChatWith(const QString& handle);
    ChatMessagePtr sendMessage(const QString& partner, const QString& text);
    ChatMessagePtr receiveMessage(const QString& from, const QString& body, int type);
    MessageState& message(int id);

    TransferState& transfer(int id);
    void fileTransferStatus(int status);

    QString statusText(int status) const;

    // Applies one timeline or control-channel event; throws ScenarioError for an unknown handle.
    void apply(const SimEvent& event);

  private:
    void deliverContacts();
    void announceStanding(int index);
    void grantAuthorisation(int index);
    void receiveAuthorisationRequest(int index);
    void grantAccess();
    void setCallStatus(int id, int status);

    Scenario scenario_;
    platform::Transcript* transcript_;
    EventSink* sink_ = nullptr;
    std::mt19937 dice_;
    std::vector<UserState> users_;      // the own user first
    std::vector<UserPtr> userObjects_;  // by index; empty entries are made on first use
    QHash<QString, int> byHandle_;      // case-folded handle -> index
    QStringList customGroups_;
    std::vector<CallState> calls_;
    std::vector<MessageState> messages_;
    std::vector<TransferState> transfers_;
    int attachStatus_ = -1;
    int attachCalls_ = 0;
    bool running_;
    bool accessAllowed_ = false;
    bool promptShown_ = false;
    bool contactsDelivered_ = false;
    bool timelineStarted_ = false;
};

}  // namespace skype::sim
