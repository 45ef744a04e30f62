#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The program's own voice: a speech engine with its own voices, rate, volume and pitch.
namespace speech {

class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Notification kinds.
enum EngineNotifyKind { kEngineEndStream = 0, kEngineWord = 1 };

class SpeechEngine : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~SpeechEngine() override = default;

    virtual void EngineInit() = 0;
    virtual QStringList EngineEnumVoices(const QString& filter) = 0;  // in enumeration order
    virtual void EngineSelectVoice(const QString& name) = 0;
    virtual qint32 EngineGetRate() = 0;  // -10..10
    virtual void EngineSetRate(qint32 rate) = 0;
    virtual qint32 EngineGetVolume() = 0;  // 0..100
    virtual void EngineSetVolume(qint32 volume) = 0;
    // Starts speaking `text` and returns at once with a stream number (> 0 when accepted).
    // A text may begin with the pitch element <pitch absmiddle="N">, which sets the pitch
    // (-10..10) and is never spoken; every other "<" is spoken as text.
    virtual qint32 EngineSpeak(const QString& text, qint32 flags) = 0;
    virtual void EngineStop() = 0;  // stops speaking, discards what is queued
    // From now on notify() reports word starts and utterance ends.
    virtual void EngineSetNotify(bool on) = 0;
    virtual void EngineRelease() = 0;

  signals:
    // Delivered on the GUI thread. Kind 1 (word): the word at `characterPosition`
    // (0-based, UTF-16 units in the text exactly as handed to EngineSpeak, pitch element
    // included) of `length` units starts to sound. Kind 0: the utterance `streamNumber`
    // ended or was stopped.
    void notify(qint32 kind, qint32 streamNumber, qint32 streamPosition, qint32 characterPosition,
                qint32 ignored, qint32 length);
};

}  // namespace speech
