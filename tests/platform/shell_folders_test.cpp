/*
 * Checks the platform::shell folder helpers against XDG_CONFIG_HOME and the build tree, and their
 * backslash-to-slash path conversion. Also checks that OutputDebugString logs to its category only
 * while that category is enabled.
 */
#include "platform/shell_folders.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/debug_output.h"
#include "support/temp_config_home.h"

namespace {

TEST(ShellFolders, LocalAppDataFollowsXdgConfigHome) {
    {
        TempConfigHome home;
        // An empty XDG_CONFIG_HOME falls back to .config in the home folder, as
        // Registry::defaultFilePath does.
        EXPECT_EQ(platform::shell::localAppDataFolder(), home.path());
        qputenv("XDG_CONFIG_HOME", "");
        EXPECT_EQ(platform::shell::localAppDataFolder(), QDir::homePath() + "/.config");
    }
}

TEST(ShellFolders, DataFolderIsShareBesideTheProgram) {
    // Test programs sit in bin/ of the build tree like the program itself.
    EXPECT_EQ(QDir(platform::shell::programDataFolder()).canonicalPath(),
              QDir(QStringLiteral(PELLAMOR_BUILD_DATA_DIR)).canonicalPath());
}

TEST(ShellFolders, WindowsRelativePathsBecomeNative) {
    EXPECT_EQ(platform::shell::nativeRelativePath(QStringLiteral("AppData\\DOVRELL\\dovrell.ini")),
              "AppData/DOVRELL/dovrell.ini");
    // Only separators change: letter case and a trailing separator are kept.
    EXPECT_EQ(platform::shell::nativeRelativePath(QStringLiteral("sound\\")), "sound/");
}

// Kept at namespace scope because qInstallMessageHandler takes a plain function pointer, which
// cannot capture state.
QStringList captured;
void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Only debug-output messages are kept, so other Qt logging during the test cannot add entries.
    if (QByteArray(context.category) == "pellamor.debugout") {
        captured << message;
    }
}

TEST(DebugOutput, SilentUntilItsCategoryIsEnabled) {
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    // This message is sent before the category is enabled, so it must not be captured.
    platform::OutputDebugString(QStringLiteral("skryto"));
    QLoggingCategory::setFilterRules(QStringLiteral("pellamor.debugout=true"));
    platform::OutputDebugString(QStringLiteral("common. Software\\Korvath\\Common"));
    // Rules and handler are reset before checking, so later tests see Qt's defaults.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(captured, QStringList{QStringLiteral("common. Software\\Korvath\\Common")});
}

}  // namespace
