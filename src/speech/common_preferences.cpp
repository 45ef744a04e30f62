/*
 * Loads the shared user-interface preferences from one registry key: four colours, the install
 * folder and the help viewer path. InitCommon first fills in the key name when the caller left it
 * empty. It then reads each value through RegReadValue, with the field's current value or the
 * given default as the fallback, so values the registry lacks leave the defaults in place.
 */
#include "speech/common_preferences.h"

#include "platform/debug_output.h"
#include "speech/file_routines.h"
#include "speech/registry_routines.h"

namespace speech {

namespace {

// Overwrites `colour` only when the stored value converts to an unsigned number; a text such as
// "abc" fails toUInt and the previous value stays.
void readColour(quint32& colour, const platform::Registry& registry, const QString& key,
                const QString& name) {
    const QVariant value = RegReadValue(registry, key, {}, name, colour);
    bool ok = false;
    const quint32 number = value.toUInt(&ok);
    if (ok) {
        colour = number;
    }
}

}  // namespace

void InitCommon(CommonPreferences& preferences, const platform::Registry& registry,
                const QString& defaultInstallFolder) {
    if (preferences.CommonKey.isEmpty()) {
        preferences.CommonKey = QStringLiteral("Software\\Korvath\\Common");
    }
    const QString& key = preferences.CommonKey;
    readColour(preferences.UiForeColor, registry, key, QStringLiteral("ForeColor"));
    readColour(preferences.UiBackColor, registry, key, QStringLiteral("BackColor"));
    readColour(preferences.MenuForeColor, registry, key, QStringLiteral("ForeMenuColor"));
    readColour(preferences.MenuBackColor, registry, key, QStringLiteral("BackMenuColor"));
    platform::OutputDebugString(QStringLiteral("common. ") + key);
    preferences.InstallFolder =
        RegReadValue(registry, key, {}, QStringLiteral("Path"), defaultInstallFolder).toString();
    if (preferences.InstallFolder.isEmpty()) {
        preferences.InstallFolder = defaultInstallFolder;  // "" would make every data path absolute
    }
    const QVariant viewer =
        RegReadValue(registry, key, {}, QStringLiteral("HelpViewerPath"), QVariant());
    // Counts as configured only for a value that exists and is not empty; otherwise the path below
    // falls back to a bundled viewer under the install folder.
    preferences.HelpViewerConfigured = viewer.isValid() && !viewer.toString().isEmpty();
    preferences.HelpViewerPath =
        InstallPath(preferences.InstallFolder) + (preferences.HelpViewerConfigured
                                                      ? viewer.toString()
                                                      : QStringLiteral("quilmar/quilmar.exe"));
}

}  // namespace speech
