#pragma once

#include <QObject>
#include <QString>

// Opening an address with the desktop's handler of its scheme ("skype:name?call").
namespace platform {

// Hands `address` to the handler of its scheme: one registered in this process first, else
// the desktop's (xdg-open). False when nobody took it; callers may ignore the result.
bool openUrl(const QString& address);

// While registered, addresses of `scheme` go to `receiver`'s slot `method`, which takes a
// QUrl, in this process. The registration ends with unregisterUrlHandler or when the
// receiver is destroyed.
void registerUrlHandler(const QString& scheme, QObject* receiver, const char* method);
void unregisterUrlHandler(const QString& scheme);

}  // namespace platform
