#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

#include "speech/reader/reader.h"

// A screen reader that records every call as one line: the operation and its arguments
// separated by "|", widgets by their object names, booleans as 0/1.
class RecordingReader final : public speech::Reader {
  public:
    QStringList calls;
    bool braille = false;
    qint32 major = 2;
    qint32 minor = 1;
    qint32 voiceResult = 0;
    QString voiceName = QStringLiteral("Zuzana");
    // Thrown by the next FocusVoice when set (for example ReaderError(5)).
    std::function<void()> focusVoiceFails;
    // The screen reader went away. As with a lost speech-dispatcher connection, the speech
    // calls (Voice actions 1-4 and 7, FocusVoice, GetVoiceName) then fail with kReaderGone
    // until reconnect() succeeds, which it does when `reconnects` is true; braille and cues
    // go on working. Each attempt is recorded, and counted in `reconnectAttempts` when set
    // (it outlives a reader the bridge dropped).
    bool lost = false;
    bool reconnects = true;
    int* reconnectAttempts = nullptr;

    static QString name(QObject* o) { return o ? o->objectName() : QString(); }
    static QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

    void AddRef(QObject* w) override { calls << "AddRef|" + name(w); }
    void Release(QObject* w) override { calls << "Release|" + name(w); }
    void GetVer(qint32& ma, qint32& mi) override {
        calls << QStringLiteral("GetVer");
        ma = major;
        mi = minor;
    }
    bool IsBraille() override { return braille; }
    qint32 Voice(qint32 action, qint32 param, const QString& text) override {
        if (speech::voiceNeedsConnection(action)) {
            failIfLost();
        }
        calls << QStringLiteral("Voice|%1|%2|%3").arg(action).arg(param).arg(text);
        return voiceResult;
    }
    void FocusVoice(const QString& label, const QString& value, QObject* control, QObject* form,
                    qint32 role, bool o1, bool o2, qint32 extra) override {
        failIfLost();
        if (focusVoiceFails) {
            auto fail = std::move(focusVoiceFails);
            focusVoiceFails = nullptr;
            fail();
        }
        calls << QStringLiteral("FocusVoice|%1|%2|%3|%4|%5|%6|%7|%8")
                     .arg(label, value, name(control), name(form))
                     .arg(role)
                     .arg(flag(o1), flag(o2))
                     .arg(extra);
    }
    void BrailleText(qint16 param, const QString& text) override {
        calls << QStringLiteral("BrailleText|%1|%2").arg(param).arg(text);
    }
    void BrailleWithOffset(const QString& text, qint32 offset) override {
        calls << QStringLiteral("BrailleWithOffset|%1|%2").arg(text).arg(offset);
    }
    void AddBrailleRole(qint32 role) override {
        calls << QStringLiteral("AddBrailleRole|%1").arg(role);
    }
    void SetReadCont(bool on) override { calls << "SetReadCont|" + flag(on); }
    QString GetVoiceName(bool) override {
        failIfLost();
        return voiceName;
    }
    bool reconnect() override {
        calls << QStringLiteral("reconnect");
        if (reconnectAttempts) {
            ++*reconnectAttempts;
        }
        lost = lost && !reconnects;
        return !lost;
    }

  private:
    void failIfLost() const {
        if (lost) {
            throw speech::ReaderError(speech::kReaderGone);
        }
    }
};
