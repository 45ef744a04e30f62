#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/sound_player.h"

struct ca_context;

namespace platform {

// Hands the finish of a play, reported on a libcanberra thread, to the caller waiting for
// it. Only ids someone is waiting for are recorded: a report that comes after its waiter
// gave up, or twice, changes nothing.
class PlayFinishes {
  public:
    // Call before starting the play: its finish may be reported before the start returns.
    void expect(std::uint32_t id);
    void finished(std::uint32_t id);
    // True when `id` finished within `bound`. Forgets `id` either way.
    bool waitFor(std::uint32_t id, std::chrono::milliseconds bound);
    void forget(std::uint32_t id);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unordered_map<std::uint32_t, bool> waiting_;  // id -> finished
};

// Plays WAV files through libcanberra (its ALSA driver here).
class CanberraSoundPlayer final : public SoundPlayer {
  public:
    enum class Outcome {
        Started,   // asynchronous play under way
        Finished,  // synchronous play ended (or libcanberra ended it)
        TimedOut,  // no end reported within the file's play time plus a margin: cancelled
        Failed,    // libcanberra refused the play (no device, unplayable or missing file)
    };

    // Null when libcanberra cannot make a context.
    static std::unique_ptr<CanberraSoundPlayer> create();
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void playFile(const QString& path, bool wait) override { play(path, wait); }
    // playFile, telling what happened (for tests and diagnostics).
    Outcome play(const QString& path, bool wait);

  private:
    explicit CanberraSoundPlayer(ca_context* context);
    std::uint32_t nextId();
    Outcome playAndWait(const QString& path, std::uint32_t id);

    ca_context* context_;
    std::atomic<std::uint32_t> lastId_{0};
    // The finish callback's userdata. It outlives every callback: the destructor destroys
    // the context first, which ends all plays still running and waits until their threads
    // are past their callbacks.
    PlayFinishes finishes_;
};

}  // namespace platform
