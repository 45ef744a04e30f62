#pragma once

#include <QSet>
#include <QStringList>
#include <optional>

#include "speech/engine/engine.h"

// A speech engine that records every call as one line: the operation and its arguments
// separated by "|". EngineSpeak hands out stream numbers 1, 2, 3...; the test fires the
// word and end notifications itself. An operation named in `failing` throws EngineError.
class RecordingEngine final : public speech::SpeechEngine {
  public:
    QStringList calls;
    QStringList voices;
    QSet<QString> failing;
    qint32 rate = 0;
    qint32 volume = 100;
    qint32 lastStream = 0;
    // Reports the end of the last utterance from inside EngineStop, as some engines do.
    bool endOnStop = false;
    // Returned by EngineSpeak instead of a new stream number when set to 0 or less.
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

    void fireWord(qint32 characterPosition, qint32 length) {
        emit notify(speech::kEngineWord, lastStream, 0, characterPosition, 0, length);
    }
    void fireEnd(qint32 stream) { emit notify(speech::kEngineEndStream, stream, 0, 0, 0, 0); }
    void fireEnd() { fireEnd(lastStream); }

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
        if (speakResult) {
            return *speakResult;
        }
        return ++lastStream;
    }
    void EngineStop() override {
        record(QStringLiteral("EngineStop"));
        if (endOnStop && lastStream > 0) {
            fireEnd();
        }
    }
    void EngineSetNotify(bool on) override {
        record(QStringLiteral("EngineSetNotify"), {on ? QStringLiteral("1") : QStringLiteral("0")});
    }
    void EngineRelease() override { record(QStringLiteral("EngineRelease")); }

  private:
    void record(const QString& operation, const QStringList& arguments = {}) {
        QStringList line{operation};
        line += arguments;
        calls << line.join(u'|');
        if (failing.contains(operation)) {
            throw speech::EngineError(operation.toStdString() + " failed");
        }
    }
};
