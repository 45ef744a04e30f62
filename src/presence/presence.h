#pragma once

#include <QObject>
#include <functional>

#include "skype/client.h"

class QWidget;

namespace contacts {
class ContactList;
}

namespace presence {

// The contacts' presence. So far: a user's status or standing changed in the client, and
// the contact list follows it.
class Presence : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        // The contact list; null until it exists.
        std::function<contacts::ContactList*()> list;
        // The main window, whose active control decides whether the refresh may move the
        // user's selection.
        QWidget& window;
    };

    explicit Presence(Deps deps, QObject* parent = nullptr);

    // The client's event: a user's online status (or standing) changed.
    void OnlineStatus(skype::UserPtr pUser, int Status);

  private:
    // The list is refreshed behind the user's back unless they are in it right now.
    bool refreshInBackground() const;

    Deps deps_;
};

}  // namespace presence
