#include "skype/client.h"

namespace skype {

// The events' argument types, by the names the signals use, so queued connections and
// signal spies can carry them.
Client::Client(QObject* parent) : QObject(parent) {
    qRegisterMetaType<UserPtr>("skype::UserPtr");
    qRegisterMetaType<CallPtr>("skype::CallPtr");
    qRegisterMetaType<ChatMessagePtr>("skype::ChatMessagePtr");
    qRegisterMetaType<FileTransferPtr>("skype::FileTransferPtr");
    qRegisterMetaType<CommandPtr>("skype::CommandPtr");
}

}  // namespace skype
