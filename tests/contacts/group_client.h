#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "skype/client.h"

namespace contacts::fakes {

// A client whose contact groups are given outright, so that one user can be a member of
// several groups, in any order. What gathering the contact list relies on, done here as
// the real client does it:
// - ContactGroups lists the groups in the client's order, and members are met in that
//   order: group by group, each group's Users in the client's order;
// - a group's type() is its type number; Users() is a snapshot of its members;
// - a user in several groups is one user: every group hands out the same object, with
//   the same Handle, FullName, DisplayName and OnlineStatus;
// - UserByHandle gives that object for a known handle (compared without case) and none
//   for an unknown one.
// Every other member fails as a failing client member does, with ClientError.
class GroupClient : public skype::Client {
  public:
    struct Person {
        QString handle;
        QString fullName;
        int status = 1;
    };
    struct Membership {
        int type = 0;
        QStringList handles;
    };

    GroupClient(const QList<Person>& people, QList<Membership> groups)
        : groups_(std::move(groups)) {
        for (const Person& person : people) {
            users_.insert(person.handle.toCaseFolded(), std::make_shared<User>(person));
        }
    }

    skype::GroupCollection ContactGroups() const override {
        QList<skype::GroupPtr> groups;
        for (const Membership& membership : groups_) {
            QList<skype::UserPtr> members;
            for (const QString& handle : membership.handles) {
                members << UserByHandle(handle);
            }
            groups << std::make_shared<Group>(membership.type, std::move(members));
        }
        return skype::GroupCollection(groups);
    }
    skype::GroupCollection GroupList() const override { return ContactGroups(); }
    skype::UserPtr UserByHandle(const QString& handle) const override {
        return users_.value(handle.toCaseFolded());
    }
    int AttachStatus() const override { return 0; }

    QString ClientVersion() const override { fail(); }
    void AttachClient(int, bool) override { fail(); }
    int OwnStatus() const override { fail(); }
    void SetOwnStatus(int) override { fail(); }
    skype::UserPtr OwnUser() const override { fail(); }
    skype::ProfilePtr OwnProfile() const override { fail(); }
    skype::UserCollection FindUsers(const QString&) const override { fail(); }
    skype::CallPtr PlaceCallTo(const QString&, const QString&, const QString&,
                               const QString&) override {
        fail();
    }
    skype::CallCollection ActiveCallList() const override { fail(); }
    skype::ChatPtr OpenChatWith(const QString&) override { fail(); }
    skype::ConverterPtr Converter() const override { fail(); }
    skype::ClientAppPtr ClientApp() const override { fail(); }

  private:
    [[noreturn]] static void fail() {
        throw skype::ClientError(1, QStringLiteral("Not offered by this client"));
    }

    class User : public skype::User {
      public:
        explicit User(Person person) : person_(std::move(person)) {}
        QString Handle() const override { return person_.handle; }
        QString DisplayName() const override { return {}; }
        QString FullName() const override { return person_.fullName; }
        QString MoodText() const override { return {}; }
        int OnlineStatus() const override { return person_.status; }
        int BuddyStatus() const override { fail(); }
        void SetAuthorized(bool) override { fail(); }
        void SetBlocked(bool) override { fail(); }
        QVariant Property(const QString&) const override { fail(); }
        void SetProperty(const QString&, const QVariant&) override { fail(); }

      private:
        Person person_;
    };

    class Group : public skype::Group {
      public:
        Group(int type, QList<skype::UserPtr> members)
            : type_(type), members_(std::move(members)) {}
        int type() const override { return type_; }
        int ID() const override { return type_; }
        QString DisplayName() const override { return {}; }
        skype::UserCollection Users() const override { return skype::UserCollection(members_); }
        void GroupRemoveUser(const QString&) override { fail(); }

      private:
        int type_;
        QList<skype::UserPtr> members_;
    };

    QHash<QString, skype::UserPtr> users_;
    QList<Membership> groups_;
};

}  // namespace contacts::fakes
