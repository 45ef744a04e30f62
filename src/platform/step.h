#pragma once

#include <exception>
#include <utility>

#include "platform/debug_output.h"

namespace platform {

// Runs one step of a handler. A step that fails is skipped and the handler goes on
// with the next one: no exception may reach Qt's event loop. Every error type of the
// program (client, reader, engine) derives from std::exception.
// Returns true when the step completed.
template <typename Step>
bool step(Step&& body) noexcept {
    try {
        std::forward<Step>(body)();
        return true;
    } catch (const std::exception& error) {
        try {
            OutputDebugString(QStringLiteral("step skipped: ") + QString::fromUtf8(error.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            OutputDebugString(QStringLiteral("step skipped"));
        } catch (...) {
        }
    }
    return false;
}

}  // namespace platform
