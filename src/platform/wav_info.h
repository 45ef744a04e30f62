#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

class QIODevice;

namespace platform {

// What the RIFF header of a WAV file says about its sound.
struct WavInfo {
    enum FormatTag : quint16 { Pcm = 1, IeeeFloat = 3, Extensible = 0xFFFE };

    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint32 byteRate = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
    // The sound bytes the file really holds: the "data" chunk's size, cut to the end of
    // the file (streaming writers leave 0xFFFFFFFF there, hostile files anything).
    quint64 dataBytes = 0;

    // Play time; nullopt when the byte rate is zero or, for uncompressed formats,
    // disagrees with sample rate × block size (the header then cannot be trusted).
    std::optional<std::chrono::milliseconds> duration() const;
};

// Walks the chunks of a RIFF/WAVE file from the start of `device` (open, random access)
// up to its "fmt " and "data" chunks. nullopt when either is missing or the file is not
// a WAV file. Reads only headers, so a huge file costs no more than a small one.
std::optional<WavInfo> readWavInfo(QIODevice& device);
std::optional<WavInfo> readWavInfo(const QString& path);

// The play time of the WAV file at `path`; nullopt when it cannot be told.
std::optional<std::chrono::milliseconds> wavDuration(const QString& path);

}  // namespace platform
