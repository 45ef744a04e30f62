#include "speech/engine/espeak_engine.h"

#include <alsa/asoundlib.h>
#include <espeak-ng/speak_lib.h>

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "speech/engine/pitch_element.h"

namespace speech {

namespace {

using Clock = std::chrono::steady_clock;

// espeak-ng starts utterances with near-silence; samples this quiet are not played.
constexpr int kSilenceThreshold = 32;
// Frames per write: small, so a stop takes effect within ~12 ms at 22050 Hz.
constexpr snd_pcm_uframes_t kWriteFrames = 256;
constexpr unsigned kDeviceLatencyUs = 40000;
constexpr int kEspeakBufferMs = 20;

struct Item {
    enum class Kind { Samples, Word, End };
    Kind kind = Kind::Samples;
    qint32 stream = 0;
    std::vector<short> samples;
    qint64 index = 0;     // sample (after the skipped silence) at which a word starts to sound
    qint32 position = 0;  // espeak-ng's 1-based character position
    qint32 length = 0;    // in characters
};

snd_pcm_t* openDevice(unsigned sampleRate) {
    snd_pcm_t* pcm = nullptr;
    // Non-blocking open: a busy device must not hang the GUI thread.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return nullptr;
    }
    if (snd_pcm_nonblock(pcm, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, sampleRate, 1,
                           kDeviceLatencyUs) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

// espeak-ng cannot be initialised twice in one process: espeak_Terminate leaves its command
// queue marked busy, and once the next instance's queue thread is idle, its espeak_Terminate
// (and espeak_Synchronize) waits forever for a stop that thread never acknowledges. So it is
// started at the first EngineInit and kept until the process ends; EngineRelease only
// detaches the engine. Returns the sample rate, or 0 or less when espeak-ng cannot start.
int initialiseEspeak() {
    static std::mutex mutex;
    static int sampleRate = 0;
    std::lock_guard lock(mutex);
    if (sampleRate <= 0) {
        sampleRate = espeak_Initialize(AUDIO_OUTPUT_RETRIEVAL, kEspeakBufferMs, nullptr,
                                       espeakINITIALIZE_DONT_EXIT);
    }
    return sampleRate;
}

bool isCzech(const espeak_VOICE& voice) {
    // `languages`: repeated (priority byte, NUL-terminated name), ended by a zero byte.
    for (const char* at = voice.languages; at != nullptr && *at != 0;) {
        const std::string language(at + 1);
        if (language.rfind("cs", 0) == 0) {
            return true;
        }
        at += 1 + language.size() + 1;
    }
    return false;
}

}  // namespace

namespace detail {

// State shared by the GUI thread, espeak-ng's synthesis thread and the playback thread.
// Only `queue`/`quit` (under `mutex`) and `stoppedUpTo` cross threads.
struct EspeakShared {
    EspeakShared(EspeakEngine* engine, int rate, snd_pcm_t* device,
                 EspeakEngine::FirstAudioHook hook)
        : owner(engine), sampleRate(rate), pcm(device), firstAudio(std::move(hook)) {
        deviceOpen = device != nullptr;
    }

    EspeakShared(const EspeakShared&) = delete;
    EspeakShared& operator=(const EspeakShared&) = delete;

    EspeakEngine* const owner;  // only used to post to the GUI thread
    const int sampleRate;
    snd_pcm_t* pcm;  // playback thread only once it runs
    std::atomic<bool> deviceOpen{false};
    const EspeakEngine::FirstAudioHook firstAudio;
    // Every stream up to this one was stopped: its audio and notifications are dropped.
    std::atomic<qint32> stoppedUpTo{0};
    // Texts handed to espeak_Synth whose synthesis has not ended yet.
    std::atomic<int> pendingSyntheses{0};

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue;
    bool quit = false;
    std::thread thread;

    // Synthesis thread only.
    qint32 synthStream = 0;
    bool skipping = true;
    qint64 skipped = 0;

    // Playback thread only: the stream being played.
    struct Playing {
        qint32 stream = 0;
        std::vector<short> pending;
        std::size_t pendingAt = 0;
        std::deque<Item> marks;
        qint64 accepted = 0;
        qint64 written = 0;
        std::optional<Clock::time_point> start;
        bool audible = false;
        bool endDelayAdded = false;
        std::optional<Clock::time_point> endDue;
    } play;

    // Polled: espeak_Synchronize has no time limit.
    bool waitForSynthesis(std::chrono::milliseconds limit) const {
        const Clock::time_point deadline = Clock::now() + limit;
        while (pendingSyntheses.load() > 0) {
            if (Clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void stop(qint32 stream) {
        qint32 seen = stoppedUpTo.load();
        while (seen < stream && !stoppedUpTo.compare_exchange_weak(seen, stream)) {
        }
        std::lock_guard lock(mutex);
        wake.notify_one();
    }

    int onSynth(short* wav, int count, espeak_EVENT* events);
    void run();
    void accept(Item&& item);
    void reset(bool drop);
    bool writeSome();
    std::optional<Clock::time_point> fireDue();
    Clock::time_point timeOf(qint64 index) const;
    void post(qint32 kind, qint32 stream, qint64 streamPosition, qint32 position, qint32 length);
};

namespace {

// espeak-ng has one callback per process; EngineInit admits one engine at a time.
std::atomic<EspeakShared*> activeShared{nullptr};

int synthCallback(short* wav, int count, espeak_EVENT* events) {
    EspeakShared* shared = activeShared.load();
    return shared != nullptr ? shared->onSynth(wav, count, events) : 1;
}

}  // namespace

// On espeak-ng's thread. Returning 1 makes espeak-ng abandon the utterance.
int EspeakShared::onSynth(short* wav, int count, espeak_EVENT* events) {
    if (events == nullptr) {
        return 0;
    }
    const auto stream = static_cast<qint32>(reinterpret_cast<std::intptr_t>(events->user_data));
    for (const espeak_EVENT* event = events; event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        if (event->type == espeakEVENT_MSG_TERMINATED) {
            --pendingSyntheses;  // also for an abandoned text
        }
    }
    if (stream <= stoppedUpTo.load()) {
        return 1;
    }
    if (stream != synthStream) {
        synthStream = stream;
        skipping = true;
        skipped = 0;
    }
    std::vector<Item> items;
    if (wav != nullptr && count > 0) {
        int first = 0;
        if (skipping) {
            while (first < count && std::abs(wav[first]) <= kSilenceThreshold) {
                ++first;
            }
            skipped += first;
            skipping = first == count;
        }
        if (first < count) {
            items.push_back(
                {Item::Kind::Samples, stream, std::vector<short>(wav + first, wav + count)});
        }
    }
    for (const espeak_EVENT* event = events; event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        if (event->type == espeakEVENT_WORD) {
            const qint64 at = qint64{event->audio_position} * sampleRate / 1000 - skipped;
            items.push_back({Item::Kind::Word,
                             stream,
                             {},
                             skipping ? 0 : std::max<qint64>(at, 0),
                             event->text_position,
                             event->length});
        } else if (event->type == espeakEVENT_MSG_TERMINATED) {
            items.push_back({Item::Kind::End, stream, {}, 0, 0, 0});
        }
    }
    if (!items.empty()) {
        std::lock_guard lock(mutex);
        for (Item& item : items) {
            queue.push_back(std::move(item));
        }
        wake.notify_one();
    }
    return 0;
}

void EspeakShared::run() {
    std::unique_lock lock(mutex);
    while (!quit) {
        std::deque<Item> incoming;
        incoming.swap(queue);
        lock.unlock();
        for (Item& item : incoming) {
            accept(std::move(item));
        }
        if (play.stream != 0 && play.stream <= stoppedUpTo.load()) {
            reset(true);
        }
        const bool busy = writeSome();
        const std::optional<Clock::time_point> due = fireDue();
        lock.lock();
        if (busy || !queue.empty() || quit) {
            continue;
        }
        if (play.stream != 0 && play.stream <= stoppedUpTo.load()) {
            continue;
        }
        if (due) {
            wake.wait_until(lock, *due);
        } else {
            wake.wait(lock);
        }
    }
}

void EspeakShared::accept(Item&& item) {
    if (item.stream <= stoppedUpTo.load()) {
        return;
    }
    if (item.stream != play.stream) {
        reset(play.stream != 0);
        play.stream = item.stream;
    }
    switch (item.kind) {
        case Item::Kind::Samples:
            if (play.pendingAt > 0) {
                play.pending.erase(play.pending.begin(),
                                   play.pending.begin() + static_cast<qsizetype>(play.pendingAt));
                play.pendingAt = 0;
            }
            play.pending.insert(play.pending.end(), item.samples.begin(), item.samples.end());
            play.accepted += static_cast<qint64>(item.samples.size());
            break;
        case Item::Kind::Word:
            play.marks.push_back(std::move(item));
            break;
        case Item::Kind::End:
            item.index = play.accepted;
            play.marks.push_back(std::move(item));
            break;
    }
}

void EspeakShared::reset(bool drop) {
    if (drop && pcm != nullptr) {
        snd_pcm_drop(pcm);
        snd_pcm_prepare(pcm);
    }
    play = Playing{};
}

// Hands the next piece of pending audio to ALSA; true while more is pending.
bool EspeakShared::writeSome() {
    const std::size_t remaining = play.pending.size() - play.pendingAt;
    if (remaining == 0) {
        return false;
    }
    if (pcm == nullptr) {
        // No device: the audio "plays" from now on, in real time, for the clock.
        if (!play.start) {
            play.start = Clock::now();
        }
        play.written += static_cast<qint64>(remaining);
        play.pendingAt = play.pending.size();
        return false;
    }
    const auto frames = std::min<snd_pcm_uframes_t>(kWriteFrames, remaining);
    snd_pcm_sframes_t result = snd_pcm_writei(pcm, play.pending.data() + play.pendingAt, frames);
    if (result < 0) {
        if (snd_pcm_recover(pcm, static_cast<int>(result), 1) < 0) {
            // The device is gone: go on without sound, paced by the clock.
            snd_pcm_close(pcm);
            pcm = nullptr;
            deviceOpen = false;
        }
        return true;
    }
    if (!play.start) {
        play.start = Clock::now();
    }
    play.written += result;
    play.pendingAt += static_cast<std::size_t>(result);
    if (!play.audible && result > 0) {
        play.audible = true;
        if (firstAudio) {
            firstAudio(play.stream);
        }
    }
    return play.pendingAt < play.pending.size();
}

Clock::time_point EspeakShared::timeOf(qint64 index) const {
    return *play.start + std::chrono::nanoseconds(index * 1'000'000'000 / sampleRate);
}

// Posts the marks whose audio has started to sound; returns when the next one is due.
std::optional<Clock::time_point> EspeakShared::fireDue() {
    while (!play.marks.empty()) {
        Item& mark = play.marks.front();
        const bool isEnd = mark.kind == Item::Kind::End;
        const bool endKnown = play.marks.back().kind == Item::Kind::End;
        if (mark.index > play.written && !endKnown) {
            return std::nullopt;  // its audio has not arrived yet
        }
        if (!play.start) {
            play.start = Clock::now();  // a stream without audible samples
        }
        const qint64 index = std::min(mark.index, play.written);
        Clock::time_point due = isEnd && play.endDue ? *play.endDue : timeOf(index);
        const Clock::time_point now = Clock::now();
        if (due > now) {
            return due;
        }
        if (isEnd && pcm != nullptr && !play.endDelayAdded) {
            // What is still in the device's buffer has yet to sound.
            play.endDelayAdded = true;
            snd_pcm_sframes_t delay = 0;
            if (snd_pcm_delay(pcm, &delay) == 0 && delay > 0) {
                play.endDue = now + std::chrono::nanoseconds(std::min<qint64>(delay, sampleRate) *
                                                             1'000'000'000 / sampleRate);
                continue;
            }
        }
        post(isEnd ? kEngineEndStream : kEngineWord, mark.stream, index, mark.position,
             mark.length);
        play.marks.pop_front();
        if (isEnd) {
            reset(true);  // the buffer has played out; ready for the next stream at once
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void EspeakShared::post(qint32 kind, qint32 stream, qint64 streamPosition, qint32 position,
                        qint32 length) {
    EspeakEngine* engine = owner;
    const auto clampedPosition =
        static_cast<qint32>(std::min<qint64>(streamPosition, std::numeric_limits<qint32>::max()));
    QMetaObject::invokeMethod(
        engine,
        [engine, kind, stream, clampedPosition, position, length] {
            engine->deliver(kind, stream, clampedPosition, position, length);
        },
        Qt::QueuedConnection);
}

}  // namespace detail

EspeakEngine::EspeakEngine(QObject* parent) : SpeechEngine(parent) {}

EspeakEngine::~EspeakEngine() {
    shutDown();
}

void EspeakEngine::setFirstAudioHook(FirstAudioHook hook) {
    firstAudioHook_ = std::move(hook);
}

bool EspeakEngine::hasAudioDevice() const {
    return shared_ != nullptr && shared_->deviceOpen;
}

void EspeakEngine::requireInitialised() const {
    if (!shared_) {
        throw EngineError("the espeak-ng engine is not initialised");
    }
}

void EspeakEngine::EngineInit() {
    if (shared_) {
        return;
    }
    if (detail::activeShared.load() != nullptr) {
        throw EngineError("espeak-ng is already in use by another engine");
    }
    const int sampleRate = initialiseEspeak();
    if (sampleRate <= 0) {
        throw EngineError("espeak-ng could not be initialised");
    }
    applied_ = {};
    shared_ = std::make_unique<detail::EspeakShared>(this, sampleRate, openDevice(sampleRate),
                                                     firstAudioHook_);
    detail::activeShared.store(shared_.get());
    espeak_SetSynthCallback(&detail::synthCallback);

    voices_.clear();
    QStringList others;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (; list != nullptr && *list != nullptr; ++list) {
        const QString name = QString::fromUtf8((*list)->name);
        (isCzech(**list) ? voices_ : others).append(name);
    }
    voices_ += others;

    shared_->thread = std::thread([shared = shared_.get()] { shared->run(); });
    if (!voices_.isEmpty()) {
        try {
            EngineSelectVoice(voices_.first());
        } catch (const EngineError&) {
            // espeak-ng keeps its own default voice.
        }
    }
}

QStringList EspeakEngine::EngineEnumVoices(const QString& filter) {
    if (filter.isEmpty()) {
        return voices_;
    }
    return voices_.filter(filter, Qt::CaseInsensitive);
}

void EspeakEngine::EngineSelectVoice(const QString& name) {
    requireInitialised();
    // Voice changes are not queued behind the synthesis: let it finish first.
    if (!shared_->waitForSynthesis(std::chrono::seconds(5))) {
        throw EngineError("espeak-ng is busy");
    }
    const QByteArray utf8 = name.toUtf8();
    if (espeak_SetVoiceByName(utf8.constData()) == EE_OK) {
        return;
    }
    espeak_VOICE spec{};
    spec.languages = utf8.constData();
    if (espeak_SetVoiceByProperties(&spec) != EE_OK) {
        throw EngineError("no such espeak-ng voice: " + utf8.toStdString());
    }
}

void EspeakEngine::EngineSetRate(qint32 rate) {
    rate_ = std::clamp(rate, -10, 10);
}

void EspeakEngine::EngineSetVolume(qint32 volume) {
    volume_ = std::clamp(volume, 0, 100);
}

// espeak-ng queues parameter changes with the synthesis, so they apply to the next text.
void EspeakEngine::applyParameters(qint32 pitch) {
    // Only changes are sent: each one is a command espeak-ng handles before the text.
    const auto set = [](espeak_PARAMETER parameter, int value, int& applied) {
        if (value != applied) {
            espeak_SetParameter(parameter, value, 0);
            applied = value;
        }
    };
    const int wordsPerMinute = static_cast<int>(std::lround(175.0 * std::pow(1.1, rate_)));
    set(espeakRATE, std::clamp(wordsPerMinute, 80, 450), applied_.rate);
    set(espeakVOLUME, volume_ * 2, applied_.volume);
    set(espeakPITCH, std::clamp(50 + 5 * pitch, 0, 100), applied_.pitch);
}

qint32 EspeakEngine::EngineSpeak(const QString& text, qint32 /*flags*/) {
    requireInitialised();
    EngineStop();
    const PitchElement element = parsePitchElement(text).value_or(PitchElement{});
    const QStringView spoken = QStringView(text).mid(element.length);

    // espeak-ng counts characters (code points); remember where each one starts in `text`.
    std::vector<qint32> offsets;
    offsets.reserve(static_cast<std::size_t>(spoken.size()) + 1);
    for (qsizetype at = 0; at < spoken.size();) {
        offsets.push_back(static_cast<qint32>(element.length + at));
        const bool pair = spoken[at].isHighSurrogate() && at + 1 < spoken.size() &&
                          spoken[at + 1].isLowSurrogate();
        at += pair ? 2 : 1;
    }
    offsets.push_back(static_cast<qint32>(text.size()));

    const qint32 stream = ++lastStream_;
    if (spoken.trimmed().isEmpty()) {
        // Nothing to say: the stream simply ends.
        QMetaObject::invokeMethod(
            this, [this, stream] { deliver(kEngineEndStream, stream, 0, 0, 0); },
            Qt::QueuedConnection);
    } else {
        // Without the SSML flag espeak-ng reads every "<" as text. A NUL would end the text
        // early and shift nothing, but reads better as a pause.
        std::wstring wide = spoken.toString().toStdWString();
        std::replace(wide.begin(), wide.end(), L'\0', L' ');
        applyParameters(element.pitch);
        ++shared_->pendingSyntheses;
        const espeak_ERROR result =
            espeak_Synth(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t), 0, POS_CHARACTER, 0,
                         espeakCHARS_WCHAR, nullptr,
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(stream)));
        if (result != EE_OK) {
            --shared_->pendingSyntheses;
            throw EngineError("espeak-ng did not accept the text");
        }
    }
    activeStream_ = stream;
    activeOffsets_ = std::move(offsets);
    return stream;
}

void EspeakEngine::EngineStop() {
    if (activeStream_ == 0) {
        return;
    }
    const qint32 stream = activeStream_;
    activeStream_ = 0;
    activeOffsets_.clear();
    if (shared_) {
        shared_->stop(stream);
    }
    // Last, so that a handler may speak again at once.
    if (notifyOn_) {
        emit notify(kEngineEndStream, stream, 0, 0, 0, 0);
    }
}

void EspeakEngine::EngineRelease() {
    EngineStop();
    shutDown();
}

// On the GUI thread; anything from a stream that is no longer the active one is stale.
void EspeakEngine::deliver(qint32 kind, qint32 stream, qint32 streamPosition, qint32 espeakPosition,
                           qint32 espeakLength) {
    if (stream == 0 || stream != activeStream_) {
        return;
    }
    if (kind == kEngineEndStream) {
        activeStream_ = 0;
        activeOffsets_.clear();
        if (notifyOn_) {
            emit notify(kEngineEndStream, stream, streamPosition, 0, 0, 0);
        }
        return;
    }
    if (activeOffsets_.empty()) {
        return;
    }
    const auto last = static_cast<qint32>(activeOffsets_.size()) - 1;
    const qint32 first = std::clamp(espeakPosition - 1, 0, last);
    const qint32 end = std::clamp(first + std::max(espeakLength, 0), first, last);
    const qint32 position = activeOffsets_[static_cast<std::size_t>(first)];
    const qint32 length = activeOffsets_[static_cast<std::size_t>(end)] - position;
    if (length > 0 && notifyOn_) {  // espeak-ng may report an empty word at the end
        emit notify(kEngineWord, stream, streamPosition, position, 0, length);
    }
}

// Abandons the synthesis, detaches from espeak-ng (which stays initialised) and stops the
// playback thread; safe while speaking and when never initialised.
void EspeakEngine::shutDown() {
    if (!shared_) {
        return;
    }
    activeStream_ = 0;
    activeOffsets_.clear();
    shared_->stop(std::numeric_limits<qint32>::max());  // the callback abandons everything
    shared_->waitForSynthesis(std::chrono::seconds(5));
    detail::activeShared.store(nullptr);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->quit = true;
        shared_->wake.notify_one();
    }
    shared_->thread.join();
    if (shared_->pcm != nullptr) {
        snd_pcm_close(shared_->pcm);
    }
    shared_.reset();
}

}  // namespace speech
