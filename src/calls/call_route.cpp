/*
 * Decides from the client's version text how a call is placed, and builds the call address for a
 * handle.
 */
#include "calls/call_route.h"

namespace calls {

bool callsThroughAddress(const QString& clientVersion) {
    if (clientVersion.isEmpty()) {
        return false;
    }
    const QChar first = clientVersion.at(0);
    return first >= u'7' && first <= u'9';
}

QString callAddress(const QString& handle) {
    return QStringLiteral("skype:") + handle + QStringLiteral("?call");
}

}  // namespace calls
