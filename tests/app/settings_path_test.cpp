/*
 * ResolveSettingsPath takes the install folder with a trailing slash and returns
 * Vesk/DOVRELL/dovrell.ini under the configuration home. It creates that file's folders and, only
 * when the file is missing, copies AppData/DOVRELL/dovrell.ini from the install folder into it;
 * without that default only the folders appear.
 */
#include "app/settings_path.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/temp_config_home.h"

namespace {

class SettingsPathTest : public ::testing::Test {
  protected:
    // The appended slash matches the form ResolveSettingsPath is given, as the build-tree call
    // below also shows.
    QString installPath() const { return install_.path() + QLatin1Char('/'); }
    QString defaultFile() const {
        return install_.filePath(QStringLiteral("AppData/DOVRELL/dovrell.ini"));
    }
    QString expectedPath() const {
        return home_.filePath(QStringLiteral("Vesk/DOVRELL/dovrell.ini"));
    }

    TempConfigHome home_;
    QTemporaryDir install_;
};

TEST_F(SettingsPathTest, FirstRunCreatesTheFoldersAndSeedsTheDefaultFile) {
    writeAllBytes(defaultFile(), "[Rss]\nExitMode=2\n");
    EXPECT_EQ(app::ResolveSettingsPath(installPath()), expectedPath());
    EXPECT_EQ(readAllBytes(expectedPath()), QByteArray("[Rss]\nExitMode=2\n"));
}

TEST_F(SettingsPathTest, AnExistingFileIsNeverOverwritten) {
    writeAllBytes(defaultFile(), "[Rss]\nExitMode=2\n");
    writeAllBytes(expectedPath(), "[Rss]\nExitMode=1\n");
    app::ResolveSettingsPath(installPath());
    EXPECT_EQ(readAllBytes(expectedPath()), QByteArray("[Rss]\nExitMode=1\n"));
}

TEST_F(SettingsPathTest, MissingDefaultFileLeavesNoFileButTheFolders) {
    EXPECT_EQ(app::ResolveSettingsPath(installPath()), expectedPath());
    EXPECT_FALSE(QFileInfo::exists(expectedPath()));
    EXPECT_TRUE(QFileInfo(QFileInfo(expectedPath()).path()).isDir());
}

TEST(ShippedDefaultSettings, IsInTheBuildTreesDataFolder) {
    TempConfigHome home;
    // The build defines PELLAMOR_BUILD_DATA_DIR; the seeded copy must hold an [Rss] section,
    // proving the shipped default was found there.
    const QString path = app::ResolveSettingsPath(QStringLiteral(PELLAMOR_BUILD_DATA_DIR "/"));
    EXPECT_TRUE(readAllBytes(path).contains("[Rss]"));
}

}  // namespace
