/*
 * Simulates speech without sound. EngineSpeak splits the text into whitespace-separated words,
 * each due at its character offset times the per-character time. A single-shot timer then wakes
 * advance to emit word notifications as their times pass, and finally the end notification.
 * stream_ marks the utterance in progress and is 0 when idle. Rate and volume are only clamped and
 * stored.
 */
#include "speech/engine/silent_engine.h"

#include <algorithm>

#include "speech/engine/pitch_element.h"

namespace speech {

namespace {

const QString kVoiceName = QStringLiteral("Tichý hlas");

}  // namespace

SilentEngine::SilentEngine(QObject* parent, std::chrono::milliseconds perCharacter)
    : SpeechEngine(parent), perCharacter_(perCharacter) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SilentEngine::advance);
}

QStringList SilentEngine::EngineEnumVoices(const QString& filter) {
    // An empty filter matches; otherwise the filter must be a case-insensitive substring of the
    // single voice name.
    if (!filter.isEmpty() && !kVoiceName.contains(filter, Qt::CaseInsensitive)) {
        return {};
    }
    return {kVoiceName};
}

void SilentEngine::EngineSelectVoice(const QString& name) {
    // Any other name throws, so the engine never changes voice.
    if (name != kVoiceName) {
        throw EngineError("no such voice: " + name.toStdString());
    }
}

void SilentEngine::EngineSetRate(qint32 rate) {
    rate_ = std::clamp(rate, -10, 10);
}

void SilentEngine::EngineSetVolume(qint32 volume) {
    volume_ = std::clamp(volume, 0, 100);
}

qint32 SilentEngine::EngineSpeak(const QString& text, qint32 /*flags*/) {
    EngineStop();
    // A leading pitch element is skipped, so due times count from after it. The reported positions
    // stay offsets into the whole text.
    const qsizetype start = parsePitchElement(text).value_or(PitchElement{}).length;
    const qint64 unitMs = perCharacter_.count();
    words_.clear();
    nextWord_ = 0;
    for (qsizetype at = start; at < text.size();) {
        if (text[at].isSpace()) {
            ++at;
            continue;
        }
        const qsizetype wordStart = at;
        while (at < text.size() && !text[at].isSpace()) {
            ++at;
        }
        // With 60 ms per character and the text "ab cd", the words sit at 0 and 3, due at 0 and
        // 180 ms, and the end is due at 300 ms.
        words_.push_back({static_cast<qint32>(wordStart), static_cast<qint32>(at - wordStart),
                          (wordStart - start) * unitMs});
    }
    endDueMs_ = (text.size() - start) * unitMs;
    // Stream numbers start at 1 and only grow, so 0 stays free to mean idle.
    stream_ = ++lastStream_;
    clock_.start();
    scheduleNext();
    return stream_;
}

void SilentEngine::EngineStop() {
    if (stream_ != 0) {
        finishStream();
    }
}

void SilentEngine::advance() {
    const qint32 stream = stream_;
    if (stream == 0) {
        return;
    }
    const qint64 now = clock_.elapsed();
    while (nextWord_ < words_.size() && words_[nextWord_].dueMs <= now) {
        // Copied, not referenced: a handler that stops or restarts speech clears words_ during the
        // emit.
        const Word word = words_[nextWord_++];
        if (notifyOn_) {
            emit notify(kEngineWord, stream, static_cast<qint32>(word.dueMs), word.position, 0,
                        word.length);
        }
        // A handler stopped this utterance, or replaced it with one that has its own clock
        // and timer: the rest of this one is dropped.
        if (stream_ != stream) {
            return;
        }
    }
    // The end is reported only once every word is out and the whole text's time has passed.
    if (nextWord_ == words_.size() && endDueMs_ <= now) {
        finishStream();
        return;
    }
    scheduleNext();
}

void SilentEngine::scheduleNext() {
    const qint64 due = nextWord_ < words_.size() ? words_[nextWord_].dueMs : endDueMs_;
    // A time already past fires at once, and the upper bound keeps the delay within an int.
    timer_.start(static_cast<int>(std::clamp<qint64>(due - clock_.elapsed(), 0, 1 << 30)));
}

// Clears the state before telling anyone, so a handler may speak again at once.
void SilentEngine::finishStream() {
    const qint32 stream = stream_;
    stream_ = 0;
    timer_.stop();
    words_.clear();
    nextWord_ = 0;
    if (notifyOn_) {
        emit notify(kEngineEndStream, stream, static_cast<qint32>(endDueMs_), 0, 0, 0);
    }
}

}  // namespace speech
