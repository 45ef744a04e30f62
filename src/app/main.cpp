#include <QCoreApplication>
#include <QTextStream>

#include "app/autorun_entry.h"
#include "app/csetting.h"
#include "app/settings_path.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "speech/common_preferences.h"
#include "speech/file_routines.h"

// For now the program finds its preferences and settings and reports what it found;
// the window, the client connection and speech come next.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pellamor"));

    platform::Registry registry(platform::Registry::defaultFilePath());
    CommonPreferences common;
    InitCommon(common, registry, platform::shell::programDataFolder());

    const QString settingsPath = ResolveSettingsPath(InstallPath(common.InstallFolder));
    cSetting::Hooks hooks;
    hooks.programFolder = common.InstallFolder;
    hooks.writeAutorunEntry = [] { AutorunEntry(2, QCoreApplication::applicationFilePath()); };
    cSetting settings(std::move(hooks));
    settings.InitGeneral(settingsPath, QString());
    settings.Init(settingsPath, QString());

    QTextStream out(stdout);
    out << "Pellamor: nastavení načteno ze souboru " << settingsPath << "\n"
        << "Pellamor: settings loaded from " << settingsPath << "\n"
        << "  program data: " << common.InstallFolder << "\n"
        << "  registry file: " << registry.filePath() << "\n"
        << "Not built yet: the program window, the client connection, speech and braille.\n";
    return 0;
}
