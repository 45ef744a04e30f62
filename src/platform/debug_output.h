#pragma once

#include <QLoggingCategory>
#include <QString>

// Diagnostic trace lines. Silent unless enabled, for example with
// QT_LOGGING_RULES="pellamor.debugout=true".
Q_DECLARE_LOGGING_CATEGORY(lcDebugOutput)

namespace platform {

void OutputDebugString(const QString& line);

}  // namespace platform
