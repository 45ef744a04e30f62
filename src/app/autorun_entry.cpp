/*
 * Maps the numeric mode onto the platform autostart calls, enabling with the single argument /h;
 * any number other than 1, 2 or 3 returns false.
 */
#include "app/autorun_entry.h"

#include "platform/autostart.h"

namespace app {

bool AutorunEntry(int mode, const QString& program) {
    switch (static_cast<AutorunMode>(mode)) {
        case AutorunMode::Query:
            return platform::autostart::isEnabled();
        case AutorunMode::Write:
            return platform::autostart::enable(program, {QStringLiteral("/h")});
        case AutorunMode::Delete:
            return platform::autostart::disable();
    }
    return false;
}

}  // namespace app
