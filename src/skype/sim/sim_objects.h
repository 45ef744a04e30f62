/*
 * Declares the handle types the program receives from the simulated client. Each wraps a shared
 * SimWorld and a key into its state: an index for users, an ID for calls, messages and transfers,
 * a type with a custom name for groups, or a partner handle for chats. A handle therefore stays
 * usable after the client is gone, although actions that need the client then fail. SimCommand
 * holds only a plain ID and text, not the world.
 */
#pragma once

#include <memory>

#include "skype/client.h"
#include "skype/sim/sim_world.h"

// Handles onto the simulated client's state. Each keeps the state alive.
namespace skype::sim {

// A user handle keyed by position in the world's user list.
class SimUser final : public User {
  public:
    SimUser(std::shared_ptr<SimWorld> world, int index) : world_(std::move(world)), index_(index) {}
    QString Handle() const override;
    QString DisplayName() const override;
    QString FullName() const override;
    QString MoodText() const override;
    int OnlineStatus() const override;
    int BuddyStatus() const override;
    void SetAuthorized(bool authorized) override;
    void SetBlocked(bool blocked) override;
    QVariant Property(const QString& name) const override;
    void SetProperty(const QString& name, const QVariant& value) override;

  private:
    std::shared_ptr<SimWorld> world_;
    // Fixed at construction, so the handle stays valid only as long as the user keeps that
    // position.
    int index_;
};

// A group is found in the world by type and custom name; the ID only identifies it to callers and
// in the transcript.
class SimGroup final : public Group {
  public:
    SimGroup(std::shared_ptr<SimWorld> world, int type, int id, QString customName)
        : world_(std::move(world)), type_(type), id_(id), customName_(std::move(customName)) {}
    int type() const override { return type_; }
    int ID() const override { return id_; }
    QString DisplayName() const override;
    UserCollection Users() const override;
    void GroupRemoveUser(const QString& handle) override;

  private:
    std::shared_ptr<SimWorld> world_;
    int type_;
    int id_;
    // Empty for built-in group types, which take their name from the converter.
    QString customName_;
};

// A call handle keyed by the world's call ID.
class SimCall final : public Call {
  public:
    SimCall(std::shared_ptr<SimWorld> world, int id) : world_(std::move(world)), id_(id) {}
    int ID() const override { return id_; }
    QString PartnerHandle() const override;
    QString PartnerDisplayName() const override;
    int CallType() const override;
    int Status() const override;
    void Answer() override;
    void Finish() override;

  private:
    std::shared_ptr<SimWorld> world_;
    int id_;
};

// A chat message keyed by the world's message ID.
class SimChatMessage final : public ChatMessage {
  public:
    SimChatMessage(std::shared_ptr<SimWorld> world, int id) : world_(std::move(world)), id_(id) {}
    int ID() const override { return id_; }
    QString FromHandle() const override;
    QString FromDisplayName() const override;
    int MessageType() const override;
    int Status() const override;
    QString Body() const override;
    QString ChatName() const override;
    UserPtr Sender() const override;

  private:
    std::shared_ptr<SimWorld> world_;
    int id_;
};

// A chat is keyed only by the partner handle, so two handles for the same partner name the same
// chat.
class SimChat final : public Chat {
  public:
    SimChat(std::shared_ptr<SimWorld> world, QString partner)
        : world_(std::move(world)), partner_(std::move(partner)) {}
    QString Name() const override;
    ChatMessagePtr SendMessage(const QString& text) override;

  private:
    std::shared_ptr<SimWorld> world_;
    QString partner_;
};

class SimFileTransfer final : public FileTransfer {
  public:
    SimFileTransfer(std::shared_ptr<SimWorld> world, int id) : world_(std::move(world)), id_(id) {}
    int ID() const override { return id_; }
    QString PartnerHandle() const override;
    QString FileName() const override;
    int Status() const override;

  private:
    std::shared_ptr<SimWorld> world_;
    int id_;
};

// Carries a fixed ID and text and holds no world.
class SimCommand final : public Command {
  public:
    SimCommand(int id, QString text) : id_(id), text_(std::move(text)) {}
    int ID() const override { return id_; }
    QString CommandText() const override { return text_; }

  private:
    int id_;
    QString text_;
};

// The only member of the profile is the mood text setter.
class SimProfile final : public Profile {
  public:
    explicit SimProfile(std::shared_ptr<SimWorld> world) : world_(std::move(world)) {}
    void SetMoodText(const QString& text) override;

  private:
    std::shared_ptr<SimWorld> world_;
};

// Built on demand, including by SimGroup for built-in group names.
class SimConverter final : public Converter {
  public:
    explicit SimConverter(std::shared_ptr<SimWorld> world) : world_(std::move(world)) {}
    int TextToMessageStatus(const QString& text) const override;
    int TextToMessageType(const QString& text) const override;
    QString OnlineStatusToText(int status) const override;
    QString StatusText(int status) const override;
    QString GroupTypeText(int type) const override;

  private:
    std::shared_ptr<SimWorld> world_;
};

class SimClientApp final : public ClientApp {
  public:
    explicit SimClientApp(std::shared_ptr<SimWorld> world) : world_(std::move(world)) {}
    void StartClient(bool minimized, bool noSplash) override;
    void ShutdownClient() override;
    void OpenAuthorizationDialog(const QString& handle) override;
    void OpenFileTransferDialog(const QString& handle, const QString& folder) override;

  private:
    std::shared_ptr<SimWorld> world_;
};

}  // namespace skype::sim
