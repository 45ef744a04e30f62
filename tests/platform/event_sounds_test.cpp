/*
 * Checks how EventSounds turns a sound name into a path under its sound folder and hands it to a
 * player that only records calls. Event sounds play the given name with the wait asked for. Named
 * sounds are trimmed, lowercased, waited for and played only when the file exists. Names that
 * could leave the folder play nothing, and an optional transcript records every call as it was
 * made.
 */
#include "platform/event_sounds.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <vector>

#include "platform/transcript.h"
#include "support/temp_config_home.h"

namespace {

struct Play {
    QString path;
    bool wait;
    // Defaulted equality lets whole vectors of plays be compared in one expectation.
    bool operator==(const Play&) const = default;
};

class RecordingPlayer final : public platform::SoundPlayer {
  public:
    void playFile(const QString& path, bool wait) override { plays.push_back({path, wait}); }
    std::vector<Play> plays;
};

// A data folder with sound/chime.wav, and secret.wav beside sound/ that no name may reach.
class EventSoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        // mkpath creates sound/ and a directory called folder.wav, a path that exists but is not a
        // file.
        ASSERT_TRUE(QDir(dataDir.path()).mkpath(QStringLiteral("sound/folder.wav")));
        // The four bytes only make the file exist; the recording player never reads it.
        writeAllBytes(soundFolder() + QStringLiteral("chime.wav"), "RIFF");
        writeAllBytes(dataDir.filePath(QStringLiteral("secret.wav")), "RIFF");
    }
    QString soundFolder() const { return dataDir.path() + QStringLiteral("/sound/"); }

    QTemporaryDir dataDir;
    RecordingPlayer player;
    // dataDir is declared earlier, so it exists before this member calls soundFolder.
    platform::EventSounds sounds{soundFolder(), player};
};

TEST_F(EventSoundsTest, EventSoundPlaysNameInSoundFolderAsAsked) {
    // No end_news.wav exists, yet it is played: event sounds do not check for the file, and they
    // keep the name's case.
    sounds.PlayEventSound(QStringLiteral("end_news"), false);
    sounds.PlayEventSound(QStringLiteral("Start"), true);
    EXPECT_EQ(player.plays, (std::vector<Play>{{soundFolder() + "end_news.wav", false},
                                               {soundFolder() + "Start.wav", true}}));
}

TEST_F(EventSoundsTest, FolderWithoutTrailingSlashGetsOne) {
    platform::EventSounds bare(dataDir.path() + QStringLiteral("/sound"), player);
    EXPECT_EQ(bare.soundFolder(), soundFolder());
    bare.PlayEventSound(QStringLiteral("x"), false);
    EXPECT_EQ(player.plays, (std::vector<Play>{{soundFolder() + "x.wav", false}}));
}

TEST_F(EventSoundsTest, NamedSoundIsTrimmedLowerCasedAndWaitedFor) {
    // Trimmed and lowercased, the name becomes chime, whose file exists, so it is played with wait
    // set to true.
    sounds.PlayNamedSound(QStringLiteral(" \tCHIME  \n"));
    EXPECT_EQ(player.plays, (std::vector<Play>{{soundFolder() + "chime.wav", true}}));
}

TEST_F(EventSoundsTest, NamedSoundPlaysOnlyAnExistingFile) {
    sounds.PlayNamedSound(QStringLiteral("missing"));
    sounds.PlayNamedSound(QStringLiteral("folder"));  // sound/folder.wav is a folder
    sounds.PlayNamedSound(QString());
    EXPECT_TRUE(player.plays.empty());
}

TEST_F(EventSoundsTest, NamesThatCouldLeaveTheSoundFolderPlayNothing) {
    const QString hostile[] = {
        QStringLiteral("../secret"),
        QStringLiteral(" ../SECRET "),
        QStringLiteral(".."),
        QStringLiteral("sub/../../secret"),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("..\\secret"),
        QStringLiteral("chime/"),
        QStringLiteral("chime") + QChar(0),  // would cut the path before ".wav" in C
        QStringLiteral("chi\nme"),
        QString(),
    };
    // Each name goes through both methods, and the list must stay empty after each one, so a
    // single stray play fails the name that caused it.
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        sounds.PlayEventSound(name, false);
        sounds.PlayNamedSound(name);
        EXPECT_TRUE(player.plays.empty());
    }
}

}  // namespace

namespace {

TEST(EventSoundsTranscript, EveryCallIsWrittenAsTheProgramMadeIt) {
    QTemporaryDir dir;
    auto transcript = platform::Transcript::open(dir.filePath(QStringLiteral("t.txt")));
    RecordingPlayer player;
    // The folder has no trailing slash and no sound files, so only end_news, which skips the file
    // check, reaches the player.
    platform::EventSounds sounds(dir.path(), player, transcript.get());
    sounds.PlayEventSound(QStringLiteral("end_news"), true);
    sounds.PlayEventSound(QStringLiteral("../secret"), false);  // refused, still written
    sounds.PlayNamedSound(QStringLiteral(" Ring "));
    // Each line holds the raw arguments, tab-separated, with the wait flag written as 1 or 0; a
    // named sound has no flag.
    EXPECT_EQ(readAllBytes(dir.filePath(QStringLiteral("t.txt"))),
              QByteArray("sound\tPlayEventSound\tend_news\t1\n"
                         "sound\tPlayEventSound\t../secret\t0\n"
                         "sound\tPlayNamedSound\t Ring \n"));
    EXPECT_EQ(player.plays.size(), 1u);
}

}  // namespace
