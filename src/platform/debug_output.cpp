/*
 * Trace lines go out at debug level, below the category's info default, so they stay silent.
 */
#include "platform/debug_output.h"

Q_LOGGING_CATEGORY(lcDebugOutput, "pellamor.debugout", QtInfoMsg)

namespace platform {

void OutputDebugString(const QString& line) {
    qCDebug(lcDebugOutput).noquote() << line;
}

}  // namespace platform
