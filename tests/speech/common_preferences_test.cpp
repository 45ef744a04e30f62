/*
 * Checks how InitCommon fills CommonPreferences from the common registry key, falling back to
 * built-in colours and the data folder it is given, and how the registry helpers read, write and
 * pop values. Each test works on a registry file inside its own temporary directory, so no state
 * passes from one test to the next.
 */
#include "speech/common_preferences.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "speech/registry_routines.h"
#include "support/temp_config_home.h"

namespace {

class CommonPreferencesTest : public ::testing::Test {
  protected:
    // Declared before registry_ so the directory exists when the registry takes its file path from
    // it, since members are built in declaration order.
    QTemporaryDir dir_;
    platform::Registry registry_{dir_.filePath(QStringLiteral("registry.reg"))};
    const QString common_ = QStringLiteral("Software\\Korvath\\Common");
};

TEST_F(CommonPreferencesTest, EmptyRegistryGivesYellowOnBlackAndTheDataFolder) {
    speech::CommonPreferences p;
    speech::InitCommon(p, registry_, QStringLiteral("/usr/share/pellamor"));
    EXPECT_EQ(p.CommonKey, common_);
    EXPECT_EQ(p.UiForeColor, 0xFFFFu);
    EXPECT_EQ(p.UiBackColor, 0u);
    EXPECT_EQ(p.MenuForeColor, 0u);
    EXPECT_EQ(p.MenuBackColor, 0xFFFFu);
    EXPECT_EQ(p.InstallFolder, "/usr/share/pellamor");
    // With no Path value the help viewer path is built under the data folder passed to InitCommon.
    EXPECT_EQ(p.HelpViewerPath, "/usr/share/pellamor/quilmar/quilmar.exe");
}

TEST_F(CommonPreferencesTest, RegistryValuesWinAndDamagedColoursKeepTheirDefaults) {
    registry_.writeDword(common_, QStringLiteral("forecolor"), 0x00FFFFFF);
    // A colour stored as a decimal string is parsed to its number, and the lower-case forecolor
    // above still reaches UiForeColor.
    registry_.writeString(common_, QStringLiteral("BackColor"), QStringLiteral("8388608"));
    // Text that is not a number leaves MenuForeColor at its default 0.
    registry_.writeString(common_, QStringLiteral("ForeMenuColor"), QStringLiteral("žlutá"));
    registry_.writeString(common_, QStringLiteral("Path"), QStringLiteral("/opt/korvath/"));
    registry_.writeString(common_, QStringLiteral("HelpViewerPath"), QStringLiteral("bin/viewer"));
    speech::CommonPreferences p;
    speech::InitCommon(p, registry_, QStringLiteral("/usr/share/pellamor"));
    EXPECT_EQ(p.UiForeColor, 0x00FFFFFFu);
    EXPECT_EQ(p.UiBackColor, 8388608u);
    EXPECT_EQ(p.MenuForeColor, 0u);
    EXPECT_EQ(p.InstallFolder, "/opt/korvath/");
    // The relative HelpViewerPath is appended to Path, and Path's trailing slash is not doubled.
    EXPECT_EQ(p.HelpViewerPath, "/opt/korvath/bin/viewer");
}

TEST_F(CommonPreferencesTest, RegReadValueReturnsTheStoredKindWhateverTheDefault) {
    registry_.writeDword(common_ + "\\Sub", QStringLiteral("Number"), 42);
    const QVariant number =
        speech::RegReadValue(registry_, common_ + "\\", "Sub", "Number", QString("x"));
    EXPECT_EQ(number.typeId(), QMetaType::UInt);
    EXPECT_EQ(number.toUInt(), 42u);
    EXPECT_EQ(speech::RegReadValue(registry_, common_, "Sub", "Missing", 7).toInt(), 7);
    speech::RegWriteValue(registry_, common_, "Nový", "Text", "Příliš žluťoučký");
    EXPECT_EQ(speech::RegReadValue(registry_, common_ + "\\Nový", {}, "Text", {}).toString(),
              "Příliš žluťoučký");
}

TEST_F(CommonPreferencesTest, PopSelectedFileTakesTheFileOnce) {
    registry_.writeString(common_, QStringLiteral("SelectedFile"),
                          QStringLiteral("/tmp/dopis.txt"));
    EXPECT_EQ(speech::PopSelectedFile(registry_, common_), "/tmp/dopis.txt");
    // The first call hands back the file and removes it, so the second call finds nothing.
    EXPECT_EQ(speech::PopSelectedFile(registry_, common_), "");
}

}  // namespace
