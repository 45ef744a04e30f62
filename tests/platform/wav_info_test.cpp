#include "platform/wav_info.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>

#include "support/temp_config_home.h"

namespace {

using std::chrono::milliseconds;

QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A chunk with `size` in its header (the body's length unless given), padded to an even
// length when `pad`.
QByteArray chunk(const char* id, const QByteArray& body, bool pad = true,
                 std::optional<quint32> size = std::nullopt) {
    QByteArray c = QByteArray(id, 4) + le32(size.value_or(body.size())) + body;
    if (pad && body.size() % 2 != 0) {
        c += '\0';
    }
    return c;
}

QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits,
                   std::optional<quint32> byteRate = std::nullopt) {
    const quint16 blockAlign = channels * bits / 8;
    return le16(tag) + le16(channels) + le32(rate) + le32(byteRate.value_or(rate * blockAlign)) +
           le16(blockAlign) + le16(bits);
}

QByteArray riff(const QByteArray& chunks) {
    return "RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks;
}

// 8000 Hz mono 16-bit: 16000 bytes a second.
const QByteArray kFmt = chunk("fmt ", fmtBody(1, 1, 8000, 16));
const QByteArray kHalfSecond(8000, '\x11');

std::optional<platform::WavInfo> infoOf(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return platform::readWavInfo(buffer);
}

std::optional<milliseconds> durationOf(const QByteArray& bytes) {
    const auto info = infoOf(bytes);
    return info ? info->duration() : std::nullopt;
}

TEST(WavInfoTest, ShippedChimeIsShort16BitPcm) {
    const QString path = QStringLiteral(PELLAMOR_SOURCE_DIR "/src/resources/sound/end_news.wav");
    const auto info = platform::readWavInfo(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->formatTag, platform::WavInfo::Pcm);
    EXPECT_EQ(info->bitsPerSample, 16);
    EXPECT_EQ(info->channels, 1);
    const auto playTime = platform::wavDuration(path);
    ASSERT_TRUE(playTime);
    EXPECT_GE(*playTime, milliseconds(300));
    EXPECT_LE(*playTime, milliseconds(600));
}

TEST(WavInfoTest, ReadsFormatOfFloatFile) {
    const auto info = infoOf(riff(chunk("fmt ", fmtBody(3, 2, 44100, 32)) + chunk("data", "")));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->formatTag, platform::WavInfo::IeeeFloat);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 44100U);
    EXPECT_EQ(info->bitsPerSample, 32);
    EXPECT_EQ(info->duration(), milliseconds(0));
}

struct HeaderCase {
    const char* name;
    QByteArray bytes;
    std::optional<milliseconds> playTime;
};

TEST(WavInfoTest, PlayTimeOfWellFormedAndHostileHeaders) {
    const QByteArray data = chunk("data", kHalfSecond);
    const HeaderCase cases[] = {
        {"plain", riff(kFmt + data), milliseconds(500)},
        {"data before fmt", riff(data + kFmt), milliseconds(500)},
        {"longer fmt (extension bytes)",
         riff(chunk("fmt ", fmtBody(1, 1, 8000, 16) + le16(0)) + data), milliseconds(500)},
        {"odd chunk, padded", riff(chunk("LIST", "abc") + kFmt + data), milliseconds(500)},
        {"odd chunk, pad forgotten", riff(chunk("LIST", "abc", false) + kFmt + data),
         milliseconds(500)},
        {"pad forgotten before a last, 8-byte chunk",
         riff(kFmt + chunk("LIST", "abc", false) + chunk("data", "")), milliseconds(0)},
        {"data size past the end of the file",
         riff(kFmt + chunk("data", kHalfSecond, true, 0xFFFFFFFFU)), milliseconds(500)},
        {"zero byte rate", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16, 0)) + data), std::nullopt},
        {"byte rate disagrees with rate and block size",
         riff(chunk("fmt ", fmtBody(1, 1, 8000, 16, 1)) + data), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"truncated RIFF header", QByteArray("RIFF\x10\0\0\0WA", 10), std::nullopt},
        {"not WAVE", "RIFF" + le32(4) + "AVI " + kFmt + data, std::nullopt},
        {"fmt shorter than 16 bytes", riff(chunk("fmt ", fmtBody(1, 1, 8000, 16).left(14)) + data),
         std::nullopt},
        {"fmt truncated by end of file", riff(kFmt.left(20)), std::nullopt},
        {"no data chunk", riff(kFmt), std::nullopt},
        {"chunk size jumps past the end", riff(chunk("junk", "", true, 0xFFFFFFF0U) + kFmt + data),
         std::nullopt},
        {"binary garbage after header", riff(QByteArray("\x00\xff\x01\xfe\x80\x7f\x00\x00", 8)),
         std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(durationOf(c.bytes), c.playTime);
    }
}

TEST(WavInfoTest, UnreadableFilesHaveNoPlayTime) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.wav"));
    writeAllBytes(empty, QByteArray());
    EXPECT_FALSE(platform::wavDuration(empty));
    EXPECT_FALSE(platform::wavDuration(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(platform::wavDuration(dir.path()));  // a folder
}

}  // namespace
