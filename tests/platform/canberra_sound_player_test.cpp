/*
 * Tests the finish bookkeeping of PlayFinishes on its own, then a real CanberraSoundPlayer whose
 * ALSA default device is the null device, so plays run without a sound card. PlayFinishes pairs
 * expect, finished and waitFor on a numeric id. The player cases check that a waiting play returns
 * Finished, a non-waiting one returns Started, and a refused one returns Failed.
 */
#include "platform/canberra_sound_player.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <thread>

#include "support/temp_config_home.h"

namespace {

using platform::CanberraSoundPlayer;
using platform::PlayFinishes;
using Outcome = CanberraSoundPlayer::Outcome;
using std::chrono::milliseconds;

const QString kChime = QStringLiteral(PELLAMOR_SOURCE_DIR "/src/resources/sound/end_news.wav");

TEST(PlayFinishesTest, FinishReportedBeforeTheWaitCounts) {
    PlayFinishes finishes;
    finishes.expect(7);
    finishes.finished(7);
    // The finish arrived before the wait began, yet a zero timeout still sees it, so a quick play
    // cannot be missed.
    EXPECT_TRUE(finishes.waitFor(7, milliseconds(0)));
}

TEST(PlayFinishesTest, FinishFromAnotherThreadWakesTheWaiter) {
    PlayFinishes finishes;
    finishes.expect(1);
    std::thread reporter([&] { finishes.finished(1); });
    // The long timeout only bounds a hang; the reporter thread wakes the waiter as soon as it
    // reports.
    EXPECT_TRUE(finishes.waitFor(1, milliseconds(60000)));
    reporter.join();
}

TEST(PlayFinishesTest, LateOrStrayReportsChangeNothing) {
    PlayFinishes finishes;
    finishes.expect(3);
    finishes.finished(4);  // not waited for
    EXPECT_FALSE(finishes.waitFor(3, milliseconds(0)));
    finishes.finished(3);  // after its waiter gave up, and twice
    finishes.finished(3);
    // Expecting an id again starts clean: finishes reported after its waiter gave up, or after
    // forget below, are not kept for it.
    finishes.expect(3);
    EXPECT_FALSE(finishes.waitFor(3, milliseconds(0)));

    finishes.expect(5);
    finishes.forget(5);
    finishes.finished(5);
    finishes.expect(5);
    EXPECT_FALSE(finishes.waitFor(5, milliseconds(0)));
}

// ALSA reads its configuration when the first device opens in the process: point its
// default device at the null device before any player plays.
class CanberraSoundPlayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        alsaDir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(alsaDir_->isValid());
        const QString nullConf = alsaDir_->filePath(QStringLiteral("null.conf"));
        writeAllBytes(nullConf, "pcm.!default { type null }\n");
        // Both the old value and whether it existed are kept, so tear-down can tell an empty
        // variable from an absent one.
        hadAlsaConfig_ = qEnvironmentVariableIsSet("ALSA_CONFIG_PATH");
        oldAlsaConfig_ = qgetenv("ALSA_CONFIG_PATH");
        // The system configuration comes first and the null file after it, so the null file's
        // default device replaces the system's.
        qputenv("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + QFile::encodeName(nullConf));
    }
    static void TearDownTestSuite() {
        if (hadAlsaConfig_) {
            qputenv("ALSA_CONFIG_PATH", oldAlsaConfig_);
        } else {
            qunsetenv("ALSA_CONFIG_PATH");
        }
        alsaDir_.reset();
    }

    void SetUp() override {
        player_ = CanberraSoundPlayer::create();
        ASSERT_NE(player_, nullptr);
    }

    // Test files go into the suite's temporary folder, which lives until tear-down.
    static QString fileInTemp(const QString& name, const QByteArray& bytes) {
        const QString path = alsaDir_->filePath(name);
        writeAllBytes(path, bytes);
        return path;
    }

    std::unique_ptr<CanberraSoundPlayer> player_;

  private:
    static inline std::unique_ptr<QTemporaryDir> alsaDir_;
    static inline bool hadAlsaConfig_ = false;
    static inline QByteArray oldAlsaConfig_;
};

// 0.1 s of 32-bit float mono sound: a valid WAV file that libcanberra refuses, as it
// refuses every play when there is no sound card.
QByteArray floatWav() {
    QByteArray bytes(44, '\0');
    char* p = bytes.data();
    // At 8000 samples a second and 4 bytes each, a tenth of a second is 3200 data bytes; the RIFF
    // size after the first 8 bytes is then 36 + 3200 = 3236.
    const quint32 dataSize = 8000 * 4 / 10;
    std::memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataSize, p + 4);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(3, p + 20);  // IEEE float
    qToLittleEndian<quint16>(1, p + 22);
    qToLittleEndian<quint32>(8000, p + 24);
    // Byte rate 32000 and block align 4 follow from one channel of 32-bit samples at 8000 Hz.
    qToLittleEndian<quint32>(8000 * 4, p + 28);
    qToLittleEndian<quint16>(4, p + 32);
    qToLittleEndian<quint16>(32, p + 34);
    std::memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(dataSize, p + 40);
    return bytes + QByteArray(dataSize, '\0');
}

TEST_F(CanberraSoundPlayerTest, SynchronousPlayReturnsWhenTheChimeEnds) {
    EXPECT_EQ(player_->play(kChime, true), Outcome::Finished);
    EXPECT_EQ(player_->play(kChime, true), Outcome::Finished);  // a second play, a new id
}

TEST_F(CanberraSoundPlayerTest, AsynchronousPlayReturnsAndPlayerCanGoAtOnce) {
    EXPECT_EQ(player_->play(kChime, false), Outcome::Started);
    // Resetting at once checks that the player can be destroyed while the play started above may
    // still run.
    player_.reset();  // ends the play still running, if any
}

TEST_F(CanberraSoundPlayerTest, RefusedPlaysReturnAtOnce) {
    const QString unplayable = fileInTemp(QStringLiteral("float.wav"), floatWav());
    const QString missing = QStringLiteral(PELLAMOR_SOURCE_DIR "/no/such/sound.wav");
    // Every refused input, the empty path included, is tried both waiting and not waiting, and
    // each time the result is Failed.
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait);
        EXPECT_EQ(player_->play(unplayable, wait), Outcome::Failed);
        EXPECT_EQ(player_->play(missing, wait), Outcome::Failed);
        EXPECT_EQ(player_->play(QString(), wait), Outcome::Failed);
    }
}

TEST_F(CanberraSoundPlayerTest, FactoryGivesAWorkingPlayer) {
    const auto player = platform::createCanberraSoundPlayer();
    ASSERT_NE(player, nullptr);
    // The factory returns the base interface; the cast checks its dynamic type.
    EXPECT_NE(dynamic_cast<CanberraSoundPlayer*>(player.get()), nullptr);
    player->playFile(kChime, true);
}

}  // namespace
