#pragma once

#include <QString>

#include "platform/registry.h"

namespace speech {

// The user-interface preferences the maker's programs share under
// HKEY_CURRENT_USER\Software\Korvath\Common. Colours are 0x00BBGGRR.
struct CommonPreferences {
    QString CommonKey;
    quint32 UiForeColor = 0xFFFF;  // yellow
    quint32 UiBackColor = 0;       // black
    quint32 MenuForeColor = 0;
    quint32 MenuBackColor = 0xFFFF;
    QString InstallFolder;
    QString HelpViewerPath;
    // The registry names a help viewer; without one the desktop's own handler shows help.
    bool HelpViewerConfigured = false;
};

// Reads the colours, the install folder (`defaultInstallFolder` when the registry has
// none) and the help viewer. A value of the wrong kind, or a colour text that is no
// number, keeps the default, so a damaged value can never paint text in the background colour.
void InitCommon(CommonPreferences& preferences, const platform::Registry& registry,
                const QString& defaultInstallFolder);

}  // namespace speech
