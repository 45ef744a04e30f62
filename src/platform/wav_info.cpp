#include "platform/wav_info.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>

namespace platform {

namespace {

constexpr qint64 kChunkHeaderSize = 8;
constexpr qint64 kFmtMinimumSize = 16;
// Real files carry a handful of metadata chunks; a file of countless tiny chunks must not
// keep the caller walking.
constexpr int kMaxChunks = 1024;

struct ChunkHeader {
    QByteArray id;
    quint32 size = 0;
};

// A chunk id is four printable ASCII characters.
bool isPlausibleChunkId(const QByteArray& id) {
    return id.size() == 4 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::optional<QByteArray> readAt(QIODevice& device, qint64 pos, qint64 length) {
    if (!device.seek(pos)) {
        return std::nullopt;
    }
    QByteArray bytes = device.read(length);
    if (bytes.size() != length) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<ChunkHeader> readChunkHeader(QIODevice& device, qint64 pos) {
    const auto bytes = readAt(device, pos, kChunkHeaderSize);
    if (!bytes) {
        return std::nullopt;
    }
    return ChunkHeader{bytes->left(4), qFromLittleEndian<quint32>(bytes->constData() + 4)};
}

void parseFmt(const QByteArray& body, WavInfo& info) {
    const char* p = body.constData();
    info.formatTag = qFromLittleEndian<quint16>(p);
    info.channels = qFromLittleEndian<quint16>(p + 2);
    info.sampleRate = qFromLittleEndian<quint32>(p + 4);
    info.byteRate = qFromLittleEndian<quint32>(p + 8);
    info.blockAlign = qFromLittleEndian<quint16>(p + 12);
    info.bitsPerSample = qFromLittleEndian<quint16>(p + 14);
}

}  // namespace

std::optional<std::chrono::milliseconds> WavInfo::duration() const {
    if (byteRate == 0) {
        return std::nullopt;
    }
    const bool uncompressed = formatTag == Pcm || formatTag == IeeeFloat || formatTag == Extensible;
    if (uncompressed && quint64{sampleRate} * blockAlign != byteRate) {
        return std::nullopt;
    }
    // dataBytes comes from a 32-bit chunk size: × 1000 stays far below 2^64.
    return std::chrono::milliseconds(dataBytes * 1000 / byteRate);
}

std::optional<WavInfo> readWavInfo(QIODevice& device) {
    const qint64 fileSize = device.size();
    const auto riff = readAt(device, 0, 12);
    if (!riff || !riff->startsWith("RIFF") || riff->mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    WavInfo info;
    bool haveFmt = false;
    bool haveData = false;
    qint64 pos = 12;
    bool previousWasOdd = false;
    for (int chunks = 0; chunks < kMaxChunks && !(haveFmt && haveData); ++chunks) {
        auto header = readChunkHeader(device, pos);
        // Odd-sized chunks are followed by a pad byte, which some writers forget.
        if ((!header || !isPlausibleChunkId(header->id)) && previousWasOdd) {
            --pos;
            header = readChunkHeader(device, pos);
        }
        if (!header || !isPlausibleChunkId(header->id)) {
            break;
        }
        const qint64 body = pos + kChunkHeaderSize;
        if (header->id == "fmt " && !haveFmt) {
            if (header->size < kFmtMinimumSize) {
                return std::nullopt;
            }
            const auto fmt = readAt(device, body, kFmtMinimumSize);
            if (!fmt) {
                return std::nullopt;
            }
            parseFmt(*fmt, info);
            haveFmt = true;
        } else if (header->id == "data" && !haveData) {
            info.dataBytes = static_cast<quint64>(std::min<qint64>(header->size, fileSize - body));
            haveData = true;
        }
        previousWasOdd = (header->size & 1U) != 0;
        pos = body + header->size + (previousWasOdd ? 1 : 0);
    }
    if (!haveFmt || !haveData) {
        return std::nullopt;
    }
    return info;
}

std::optional<WavInfo> readWavInfo(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return readWavInfo(file);
}

std::optional<std::chrono::milliseconds> wavDuration(const QString& path) {
    const auto info = readWavInfo(path);
    return info ? info->duration() : std::nullopt;
}

}  // namespace platform
