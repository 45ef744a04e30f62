/*
 * Forwards to QDesktopServices to open addresses and to add or remove in-process handlers for URL
 * schemes.
 */
#include "platform/open_url.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool openUrl(const QString& address) {
    // StrictMode makes a malformed address invalid rather than silently corrected.
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

void registerUrlHandler(const QString& scheme, QObject* receiver, const char* method) {
    QDesktopServices::setUrlHandler(scheme, receiver, method);
}

void unregisterUrlHandler(const QString& scheme) {
    QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace platform
