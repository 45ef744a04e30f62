#pragma once

#include <QSet>
#include <QStringList>
#include <optional>

#include "speech/engine/engine.h"

// A speech engine that records every call as one line: the operation and its arguments
// separated by "|". EngineSpeak hands out stream numbers 1, 2, 3...; the test fires the
// word and end notifications itself. An operation named in `failing` throws EngineError.
//
// Like the real engines (espeak-ng and the silent one) it speaks one utterance at a time and
// notifies only after EngineSetNotify(true): EngineSpeak and EngineStop stop the utterance
// being spoken and report its end at once, from inside the call (EngineSpeak before it
// returns the new number); after its end an utterance reports nothing more.
class RecordingEngine final : public speech::SpeechEngine {
  public:
    QStringList calls;
    QStringList voices;
    QSet<QString> failing;
    qint32 rate = 0;
    qint32 volume = 100;
    qint32 lastStream = 0;  // the last stream number handed out
    qint32 speaking = 0;    // the utterance being spoken, 0 when idle
    bool notifyOn = false;
    // Returned by EngineSpeak instead of a new stream number when set to 0 or less; nothing
    // is then spoken.
    std::optional<qint32> speakResult;

    // The texts handed to EngineSpeak, in order.
    QStringList spoken() const {
        QStringList texts;
        for (const QString& call : calls) {
            if (call.startsWith(QLatin1String("EngineSpeak|"))) {
                texts << call.mid(12, call.lastIndexOf(u'|') - 12);  // without "|<flags>"
            }
        }
        return texts;
    }
    qsizetype count(const QString& operation) const {
        qsizetype n = 0;
        for (const QString& call : calls) {
            n += call == operation || call.startsWith(operation + u'|');
        }
        return n;
    }

    // The utterance being spoken reaches a word; nothing happens while idle.
    void fireWord(qint32 characterPosition, qint32 length) {
        if (speaking > 0) {
            send(speech::kEngineWord, speaking, characterPosition, length);
        }
    }
    // The utterance being spoken ends; nothing happens while idle.
    void fireEnd() { stopSpeaking(); }
    // A notification of utterance `stream` whatever its state: one that was already on its
    // way when the utterance stopped. Neither real engine sends these; they show that the
    // service survives an engine that does.
    void fireLateWord(qint32 stream, qint32 characterPosition, qint32 length) {
        send(speech::kEngineWord, stream, characterPosition, length);
    }
    void fireLateEnd(qint32 stream) { send(speech::kEngineEndStream, stream, 0, 0); }

    void EngineInit() override { record(QStringLiteral("EngineInit")); }
    QStringList EngineEnumVoices(const QString& filter) override {
        record(QStringLiteral("EngineEnumVoices"), {filter});
        return voices;
    }
    void EngineSelectVoice(const QString& name) override {
        record(QStringLiteral("EngineSelectVoice"), {name});
    }
    qint32 EngineGetRate() override {
        record(QStringLiteral("EngineGetRate"));
        return rate;
    }
    void EngineSetRate(qint32 r) override {
        record(QStringLiteral("EngineSetRate"), {QString::number(r)});
        rate = r;
    }
    qint32 EngineGetVolume() override {
        record(QStringLiteral("EngineGetVolume"));
        return volume;
    }
    void EngineSetVolume(qint32 v) override {
        record(QStringLiteral("EngineSetVolume"), {QString::number(v)});
        volume = v;
    }
    qint32 EngineSpeak(const QString& text, qint32 flags) override {
        record(QStringLiteral("EngineSpeak"), {text, QString::number(flags)});
        stopSpeaking();
        if (speakResult) {
            return *speakResult;
        }
        speaking = ++lastStream;
        return speaking;
    }
    void EngineStop() override {
        record(QStringLiteral("EngineStop"));
        stopSpeaking();
    }
    void EngineSetNotify(bool on) override {
        record(QStringLiteral("EngineSetNotify"), {on ? QStringLiteral("1") : QStringLiteral("0")});
        notifyOn = on;
    }
    void EngineRelease() override {
        record(QStringLiteral("EngineRelease"));
        stopSpeaking();
    }

  private:
    void record(const QString& operation, const QStringList& arguments = {}) {
        QStringList line{operation};
        line += arguments;
        calls << line.join(u'|');
        if (failing.contains(operation)) {
            throw speech::EngineError(operation.toStdString() + " failed");
        }
    }
    void send(qint32 kind, qint32 stream, qint32 characterPosition, qint32 length) {
        if (notifyOn) {
            emit notify(kind, stream, 0, characterPosition, 0, length);
        }
    }
    // Idle first, then the end: a handler of the end may speak again at once.
    void stopSpeaking() {
        const qint32 stream = speaking;
        speaking = 0;
        if (stream > 0) {
            send(speech::kEngineEndStream, stream, 0, 0);
        }
    }
};
