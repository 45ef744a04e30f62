// Loaded with LD_PRELOAD into speech-dispatcher (and so into the output modules it starts),
// this library notes when audible samples reach ALSA: after every snd_pcm_writei that
// handed over at least one sample louder than the silence threshold, it appends the
// CLOCK_MONOTONIC time in nanoseconds, taken as the real call returns, as one line to the
// file named by PELLAMOR_FIRST_AUDIO_LOG. That is the point at which the program's own
// espeak-ng backend reports its first audio, so both routes are timed alike.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using WriteFunction = snd_pcm_sframes_t (*)(snd_pcm_t*, const void*, snd_pcm_uframes_t);

// The espeak-ng backend's threshold: quieter samples are silence.
constexpr int kSilenceThreshold = 32;

WriteFunction realWrite() {
    static const auto function =
        reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "snd_pcm_writei"));
    return function;
}

int logFile() {
    static const int fd = [] {
        const char* path = std::getenv("PELLAMOR_FIRST_AUDIO_LOG");
        return path == nullptr ? -1 : open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }();
    return fd;
}

// Samples in a format other than 16-bit little-endian are all taken as audible.
bool audible(snd_pcm_t* pcm, const void* buffer, snd_pcm_uframes_t frames) {
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
    unsigned channels = 1;
    if (snd_pcm_hw_params_malloc(&params) == 0) {
        if (snd_pcm_hw_params_current(pcm, params) == 0) {
            snd_pcm_hw_params_get_format(params, &format);
            snd_pcm_hw_params_get_channels(params, &channels);
        }
        snd_pcm_hw_params_free(params);
    }
    if (format != SND_PCM_FORMAT_S16_LE) {
        return true;
    }
    const auto* samples = static_cast<const std::int16_t*>(buffer);
    for (snd_pcm_uframes_t i = 0; i < frames * channels; ++i) {
        if (std::abs(samples[i]) > kSilenceThreshold) {
            return true;
        }
    }
    return false;
}

void note(const timespec& at) {
    const int fd = logFile();
    if (fd < 0) {
        return;
    }
    char line[32];
    const int length = std::snprintf(
        line, sizeof line, "%lld\n",
        static_cast<long long>(at.tv_sec) * 1'000'000'000LL + static_cast<long long>(at.tv_nsec));
    if (length > 0 && write(fd, line, static_cast<std::size_t>(length)) < 0) {
        // Nothing to do: a lost line shows up as a missing trial.
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) snd_pcm_sframes_t snd_pcm_writei(
    snd_pcm_t* pcm, const void* buffer, snd_pcm_uframes_t frames) {
    const WriteFunction write = realWrite();
    if (write == nullptr) {
        return -ENOSYS;
    }
    const bool loud = buffer != nullptr && audible(pcm, buffer, frames);
    const snd_pcm_sframes_t result = write(pcm, buffer, frames);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (loud && result > 0) {
        note(now);
    }
    return result;
}
