#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

#include "skype/client_error.h"
#include "skype/collection.h"

// The client-object layer: the messaging and call client as the program sees it. Every
// member may throw ClientError. Objects are shared handles that stay valid while anyone
// holds them, also after the client object is gone (their members then throw).
namespace skype {

class User {
  public:
    virtual ~User() = default;
    virtual QString Handle() const = 0;
    virtual QString DisplayName() const = 0;
    virtual QString FullName() const = 0;
    virtual QString MoodText() const = 0;
    virtual int OnlineStatus() const = 0;
    virtual int BuddyStatus() const = 0;
    virtual void SetAuthorized(bool authorized) = 0;
    virtual void SetBlocked(bool blocked) = 0;
    // The user's fields by name, as the contact details read them: "Handle", "FullName",
    // "DisplayName", "MoodText", "OnlineStatus", "BuddyStatus", "About", "City", "Province",
    // "Country", "PhoneHome", "PhoneMobile", "PhoneOffice", "Homepage", "Birthday", "Sex",
    // "Language", "NumberOfAuthBuddies". An unknown name throws.
    virtual QVariant Property(const QString& name) const = 0;
    // Writable by name: "DisplayName" (text) and "BuddyStatus" (2 adds the user as a contact
    // awaiting their authorisation, 1 removes the contact).
    virtual void SetProperty(const QString& name, const QVariant& value) = 0;
};
using UserPtr = std::shared_ptr<User>;
using UserCollection = Collection<User>;

class Group {
  public:
    virtual ~Group() = default;
    virtual int type() const = 0;
    virtual int ID() const = 0;
    virtual QString DisplayName() const = 0;
    virtual UserCollection Users() const = 0;
    virtual void GroupRemoveUser(const QString& handle) = 0;
};
using GroupPtr = std::shared_ptr<Group>;
using GroupCollection = Collection<Group>;

class Call {
  public:
    virtual ~Call() = default;
    virtual int ID() const = 0;
    virtual QString PartnerHandle() const = 0;
    virtual QString PartnerDisplayName() const = 0;
    virtual int CallType() const = 0;  // 0, 2 incoming; 1, 3 outgoing
    virtual int Status() const = 0;    // 4 ringing, 5 in progress, 7 finished, …
    virtual void Answer() = 0;
    virtual void Finish() = 0;
};
using CallPtr = std::shared_ptr<Call>;
using CallCollection = Collection<Call>;

class ChatMessage {
  public:
    virtual ~ChatMessage() = default;
    virtual int ID() const = 0;
    virtual QString FromHandle() const = 0;
    virtual QString FromDisplayName() const = 0;
    virtual int MessageType() const = 0;
    virtual int Status() const = 0;
    virtual QString Body() const = 0;
    virtual QString ChatName() const = 0;
    virtual UserPtr Sender() const = 0;
};
using ChatMessagePtr = std::shared_ptr<ChatMessage>;

class Chat {
  public:
    virtual ~Chat() = default;
    virtual QString Name() const = 0;
    virtual ChatMessagePtr SendMessage(const QString& text) = 0;
};
using ChatPtr = std::shared_ptr<Chat>;

class FileTransfer {
  public:
    virtual ~FileTransfer() = default;
    virtual int ID() const = 0;
    virtual QString PartnerHandle() const = 0;
    virtual QString FileName() const = 0;
    virtual int Status() const = 0;
};
using FileTransferPtr = std::shared_ptr<FileTransfer>;

// The command an error report refers to.
class Command {
  public:
    virtual ~Command() = default;
    virtual int ID() const = 0;
    virtual QString CommandText() const = 0;
};
using CommandPtr = std::shared_ptr<Command>;

class Profile {
  public:
    virtual ~Profile() = default;
    virtual void SetMoodText(const QString& text) = 0;
};
using ProfilePtr = std::shared_ptr<Profile>;

class Converter {
  public:
    virtual ~Converter() = default;
    virtual int TextToMessageStatus(const QString& text) const = 0;  // "SENT" 1, "RECEIVED" 2
    virtual int TextToMessageType(const QString& text) const = 0;    // "SAID" 4
    virtual QString OnlineStatusToText(int status) const = 0;
    virtual QString StatusText(int status) const = 0;
    virtual QString GroupTypeText(int type) const = 0;
};
using ConverterPtr = std::shared_ptr<Converter>;

class ClientApp {
  public:
    virtual ~ClientApp() = default;
    virtual void StartClient(bool minimized, bool noSplash) = 0;
    virtual void ShutdownClient() = 0;
    virtual void OpenAuthorizationDialog(const QString& handle) = 0;
    virtual void OpenFileTransferDialog(const QString& handle, const QString& folder) = 0;
};
using ClientAppPtr = std::shared_ptr<ClientApp>;

// The client object. Its events are signals emitted on the GUI thread.
class Client : public QObject {
    Q_OBJECT
  public:
    explicit Client(QObject* parent = nullptr);
    ~Client() override = default;

    virtual QString ClientVersion() const = 0;
    virtual void AttachClient(int protocol, bool wait) = 0;
    virtual int AttachStatus() const = 0;  // 0 once the client has granted access
    virtual GroupCollection GroupList() const = 0;
    virtual GroupCollection ContactGroups() const = 0;
    virtual int OwnStatus() const = 0;
    virtual void SetOwnStatus(int status) = 0;
    virtual UserPtr OwnUser() const = 0;
    virtual ProfilePtr OwnProfile() const = 0;
    // Null when the client knows no such user.
    virtual UserPtr UserByHandle(const QString& handle) const = 0;
    virtual UserCollection FindUsers(const QString& text) const = 0;
    virtual CallPtr PlaceCallTo(const QString& target, const QString& target2 = {},
                                const QString& target3 = {}, const QString& target4 = {}) = 0;
    virtual CallCollection ActiveCallList() const = 0;
    virtual ChatPtr OpenChatWith(const QString& handle) = 0;
    virtual ConverterPtr Converter() const = 0;
    virtual ClientAppPtr ClientApp() const = 0;

  signals:
    void CallStatus(skype::CallPtr pCall, int Status);
    void MessageStatus(skype::ChatMessagePtr pMessage, int Status);
    void OnlineStatus(skype::UserPtr pUser, int Status);
    void UserAuthorizationRequestReceived(skype::UserPtr pUser);
    void FileTransferStatusChanged(skype::FileTransferPtr pTransfer, int Status);
    void Error(skype::CommandPtr pCommand, int Number, const QString& Description);
};

}  // namespace skype

Q_DECLARE_METATYPE(skype::UserPtr)
Q_DECLARE_METATYPE(skype::CallPtr)
Q_DECLARE_METATYPE(skype::ChatMessagePtr)
Q_DECLARE_METATYPE(skype::FileTransferPtr)
Q_DECLARE_METATYPE(skype::CommandPtr)
