/*
 * Loads app::cSetting from INI files in a temporary folder and checks the values it reads, its
 * defaults, how it treats damaged or foreign files, and the exact bytes each save writes. Loading
 * goes through InitGeneral and then Init on the same file. Hooks supply the reader's voice name,
 * the program folder and the autorun request, so each case can set or count them.
 */
#include "app/csetting.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/profile.h"
#include "support/temp_config_home.h"

namespace {

class CSettingTest : public ::testing::Test {
  protected:
    QString ini() const { return dir_.filePath(QStringLiteral("dovrell.ini")); }
    void writeIni(const QByteArray& text) { writeAllBytes(ini(), text); }

    // Default Hooks leave all three hooks unset; the empty second path adds no second file.
    app::cSetting loaded(app::cSetting::Hooks hooks = {}) {
        app::cSetting settings(std::move(hooks));
        settings.InitGeneral(ini(), QString());
        settings.Init(ini(), QString());
        return settings;
    }

    QTemporaryDir dir_;
};

TEST_F(CSettingTest, MissingFileGivesEveryDefaultAndCreatesNothing) {
    const app::cSetting s = loaded();
    EXPECT_EQ(s.InfoTextSize(), 20);
    EXPECT_EQ(s.Style(), 0);
    EXPECT_EQ(s.Lang(), "cz");
    EXPECT_EQ(s.DesignMode(), "on");
    EXPECT_EQ(s.PageCoding(), "UTF-8");
    EXPECT_EQ(s.RefreshTime(), 50);
    EXPECT_EQ(s.AnnounceNewCall(), 1);
    EXPECT_EQ(s.AnnounceContactState(), 1);
    EXPECT_EQ(s.UpdateInterval(), 60);
    EXPECT_EQ(s.AnnounceNewItem(), 1);
    EXPECT_EQ(s.AnnounceFileTransfer(), 1);
    EXPECT_EQ(s.AnnounceNewMessage(), 1);
    EXPECT_EQ(s.ShowContactsFilter(), 1);
    EXPECT_EQ(s.ExitMode(), 0);
    EXPECT_EQ(s.CloseSkype(), 0);
    EXPECT_EQ(s.VoiceName(), "Male");
    EXPECT_EQ(s.Volume(), 50);
    EXPECT_EQ(s.Pitch(), 0);
    // Reading alone writes nothing: a missing file stays missing.
    EXPECT_FALSE(QFileInfo::exists(ini()));
}

TEST_F(CSettingTest, FileValuesOverrideDefaults) {
    writeIni(
        "[Info]\nTextSize=28\nStyle=2\n[Browser]\nPlainText=1\nKeyWord=zprávy\n"
        "[rss]\nexitmode=2\nHotKeyCall=65613\nShowContactsFilter=2\nAnnounceNewCall=0\n"
        "[Voice]\nName=Eliška\nVolume=80\nRate=-3\nPith=7\n");
    const app::cSetting s = loaded();
    EXPECT_EQ(s.InfoTextSize(), 28);
    EXPECT_EQ(s.Style(), 2);
    EXPECT_EQ(s.PlainText(), 1);
    EXPECT_EQ(s.KeyWord(), QStringLiteral("zprávy"));
    EXPECT_EQ(s.ExitMode(), 2);
    EXPECT_EQ(s.HotKeyCall(), 65613);
    EXPECT_EQ(s.ShowContactsFilter(), 2);
    EXPECT_EQ(s.AnnounceNewCall(), 0);
    EXPECT_EQ(s.VoiceName(), QStringLiteral("Eliška"));
    EXPECT_EQ(s.Volume(), 80);
    EXPECT_EQ(s.Rate(), -3);
    EXPECT_EQ(s.Pitch(), 7);
}

// A file copied from Windows: Windows-1250, CR LF, no final newline, duplicate sections,
// garbage and binary bytes, and a 10 MB value.
TEST_F(CSettingTest, HostileWindowsFileLoadsAndSavesOnlyWhatChanged) {
    static const char kHead[] =
        "\x01\xff garbage before any section\r\n[Voice]\r\nName=Eli\x9aka\r\nVolume=70\r\n"
        "Pith=3\r\nRate=1\r\n[Rss]\r\nExitMode=2\r\n\x00\x9e\x9a binary\r\n[RSS]\r\nExitMode=1\r\n"
        "[Browser]\r\nKeyWord=";
    // The "sizeof kHead - 1" length keeps every byte up to the literal's end; building from the
    // plain pointer would stop at the embedded NUL.
    QByteArray file(kHead, sizeof kHead - 1);  // holds a NUL byte
    file.append(10 * 1024 * 1024, 'x');
    file.append("\r\nPlainText=1");
    writeIni(file);

    app::cSetting s = loaded();
    EXPECT_EQ(s.VoiceName(), QStringLiteral("Eliška"));
    EXPECT_EQ(s.Volume(), 70);
    EXPECT_EQ(s.ExitMode(), 2);  // the first of two Rss sections
    // The 10 MB value comes back cut to 1023 characters, and the PlainText line after it is still
    // read.
    EXPECT_EQ(s.KeyWord().size(), 1023);
    EXPECT_EQ(s.PlainText(), 1);

    // Saving touches only keys whose value differs, so the CR LF endings, Windows-1250 bytes,
    // garbage lines and duplicate sections all come back unchanged.
    ASSERT_TRUE(s.SaveVoiceSettings());  // same values: not a byte changes
    EXPECT_EQ(readAllBytes(ini()), file);
    s.setVolume(80);
    ASSERT_TRUE(s.SaveVoiceSettings());
    QByteArray expected = file;
    expected.replace("Volume=70", "Volume=80");
    EXPECT_EQ(readAllBytes(ini()), expected);
}

TEST_F(CSettingTest, PitchIsReadOnlyFromThePithKey) {
    writeIni("[Voice]\nPitch=9\n");
    EXPECT_EQ(loaded().Pitch(), 0);
}

// "Text, then number" keys keep their previous value when the text is no number;
// integer keys fall back to their default.
TEST_F(CSettingTest, UnreadableNumbersKeepThePreviousValueOrTheDefault) {
    writeIni(
        "[Rss]\nExitMode=abc\nRefreshTime=oops\nUpdateInterval= 2.5 \nHotKeyCall=99999999999\n"
        "AnnounceNewMessage=x\n[Info]\nTextSize=huge\n");
    app::cSetting s = loaded();
    EXPECT_EQ(s.ExitMode(), 0);
    // RefreshTime's default is 50, yet unreadable text leaves the 0 a new cSetting starts with,
    // which shows it is a "text, then number" key. " 2.5 " is read as 2.
    EXPECT_EQ(s.RefreshTime(), 0);     // a fresh object holds 0
    EXPECT_EQ(s.UpdateInterval(), 2);  // rounded half to even
    EXPECT_EQ(s.HotKeyCall(), 0);      // does not fit 32 bits
    EXPECT_EQ(s.AnnounceNewMessage(), 1);
    EXPECT_EQ(s.InfoTextSize(), 20);

    // ExitMode=abc on a second Init keeps the 1 set just before, not the default 0.
    s.setExitMode(1);
    s.Init(ini(), QString());
    EXPECT_EQ(s.ExitMode(), 1);
}

TEST_F(CSettingTest, EmptyVoiceNameTakesTheReaderVoice) {
    writeIni("[Voice]\nName=\n");
    app::cSetting::Hooks hooks;
    hooks.readerVoiceName = [] { return QStringLiteral("Zuzana"); };
    EXPECT_EQ(loaded(hooks).VoiceName(), "Zuzana");
    // Without a readerVoiceName hook the empty name stays empty.
    EXPECT_EQ(loaded().VoiceName(), "");
}

TEST_F(CSettingTest, UrlStartingWithSlashGetsTheProgramFolder) {
    writeIni("[Browser]\nURL=/news/index.htm\n");
    app::cSetting::Hooks hooks;
    hooks.programFolder = QStringLiteral("/usr/share/pellamor");
    // "/usr/share/pellamor" joined to "/news/index.htm" gives a single slash between them.
    EXPECT_EQ(loaded(hooks).URL(), "/usr/share/pellamor/news/index.htm");
}

TEST_F(CSettingTest, StartUpRequestWritesTheAutorunEntryOnceAndIsDeleted) {
    writeIni("[Application]\nStartUp=1\nOther=keep\n[Voice]\nName=Male\n");
    int requests = 0;
    app::cSetting::Hooks hooks;
    hooks.writeAutorunEntry = [&] { ++requests; };
    // The first load acts on StartUp=1 and removes that line, keeping the rest of the file byte
    // for byte; the second load finds no request and calls nothing.
    loaded(hooks);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(readAllBytes(ini()), QByteArray("[Application]\nOther=keep\n[Voice]\nName=Male\n"));
    loaded(hooks);
    EXPECT_EQ(requests, 1);
}

TEST_F(CSettingTest, SecondFileWinsForSectionsItHolds) {
    const QString app = dir_.filePath(QStringLiteral("app.ini"));
    writeIni("[Rss]\nExitMode=1\n[Voice]\nVolume=10\n");
    writeAllBytes(app, "[Voice]\nVolume=90\n[Rss]\n");
    app::cSetting s;
    // The second file's Voice section replaces the first's, so Volume is 90 rather than 10.
    s.Init(ini(), app);
    EXPECT_EQ(s.Volume(), 90);
    EXPECT_EQ(s.ExitMode(), 1);  // the second file's Rss section is empty
}

TEST_F(CSettingTest, SavingTheBlockedOrNewMessagesViewFallsBackToAllContacts) {
    app::cSetting s = loaded();
    // Filters 3 and 4 are saved as 1 and the object itself drops to 1; filter 2 is saved as it is.
    for (qint32 filter : {3, 4}) {
        s.setShowContactsFilter(filter);
        ASSERT_TRUE(s.SaveRSSSettings());
        EXPECT_EQ(s.ShowContactsFilter(), 1);
        EXPECT_EQ(loaded().ShowContactsFilter(), 1);
    }
    s.setShowContactsFilter(2);
    s.SaveRSSSettings();
    EXPECT_EQ(loaded().ShowContactsFilter(), 2);
}

TEST_F(CSettingTest, SavesWriteTheirKeysInOrderAndNothingElse) {
    app::cSetting s = loaded();
    // A negative size is written as its absolute value, 24. On an empty file each save appends its
    // section, after a blank line once the file holds text, in the key order shown, including keys
    // still at their defaults.
    s.setInfoTextSize(-24);
    ASSERT_TRUE(s.SaveRSSSettings());
    ASSERT_TRUE(s.SaveVoiceSettings());
    ASSERT_TRUE(s.SaveGeneralSetting(ini()));
    EXPECT_EQ(readAllBytes(ini()),
              QByteArray("[Rss]\nHotKeyCall=0\nUpdateInterval=60\nAnnounceReadStatus=0\n"
                         "PlayReadStatus=0\nAnnounceContactState=1\nAnnounceNewCall=1\n"
                         "AnnounceNewMessage=1\nRefreshOnStart=0\nAnnounceFileTransfer=1\n"
                         "LeadingSound=1\nSepSound=1\nShowContactsFilter=1\n"
                         "AnnounceNewItemFilter=\nAnnounceNewsCount=1\nCloseSkype=0\nExitMode=0\n"
                         "\n[Voice]\nName=Male\nVolume=50\nPith=0\nRate=0\n"
                         "\n[Info]\nTextSize=24\n"));
}

TEST_F(CSettingTest, TextSizeWhoseAbsoluteValueDoesNotFitIsNotWritten) {
    app::cSetting s;
    // The absolute value of the lowest qint32 does not fit in qint32, so the save fails before the
    // file is created.
    s.setInfoTextSize(std::numeric_limits<qint32>::min());
    EXPECT_FALSE(s.SaveGeneralSetting(ini()));
    EXPECT_FALSE(QFileInfo::exists(ini()));
}

TEST_F(CSettingTest, SavesIntoAnUnwritableFolderReportFailure) {
    app::cSetting s;
    // Init accepts a path in folders that do not exist; the failure shows only when a save tries
    // to write.
    s.Init(dir_.filePath(QStringLiteral("no/such/folder/dovrell.ini")), QString());
    EXPECT_FALSE(s.SaveRSSSettings());
    EXPECT_FALSE(s.SaveVoiceSettings());
}

}  // namespace
