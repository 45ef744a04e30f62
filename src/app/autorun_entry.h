#pragma once

#include <QString>

namespace app {

// The entry that starts the program hidden ("/h") with the desktop session.
enum class AutorunMode {
    Query = 1,   // true when the entry exists and is enabled
    Write = 2,   // writes the entry for `program`; true when written
    Delete = 3,  // removes the entry; true when it is gone
};

bool AutorunEntry(int mode, const QString& program);

}  // namespace app
