#include "presence/presence.h"

#include <QApplication>
#include <QWidget>

#include "contacts/contact_list.h"
#include "platform/step.h"

namespace presence {

Presence::Presence(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {}

void Presence::OnlineStatus(skype::UserPtr, int) {
    contacts::ContactList* list = deps_.list ? deps_.list() : nullptr;
    if (!list) {
        return;
    }
    list->setBackgroundRefresh(refreshInBackground());
    platform::step([&] { list->RefreshKeepingSelection(); });
    list->setBackgroundRefresh(false);
}

bool Presence::refreshInBackground() const {
    const QWidget* focused = deps_.window.focusWidget();
    const bool inTheList = focused && focused->objectName() == QLatin1String("lstContact");
    return !inTheList || QApplication::activeWindow() != &deps_.window;
}

}  // namespace presence
