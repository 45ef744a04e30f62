/*
 * Every reader call is guarded by a null check and run inside platform::step. call() adds the
 * handling of a gone reader: reconnect once, repeat once, and remember a failed reconnect in
 * reconnectFailed_. ReaderConnect registers, checks the version and probes braille. ReaderVoice
 * speaks and then mirrors speak actions on braille. Only ReaderFocusVoice drops a reader lost for
 * good and runs the readerLost hook.
 */
#include "speech/reader/reader_bridge.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdlib>
#include <exception>

#include "platform/step.h"
#include "platform/transcript.h"

namespace speech {

namespace {

const QString kTitle = QStringLiteral("Ornet");

// Without an application object there is no event loop to end, so the process exits with the same
// code.
std::function<void()> defaultReaderLost() {
    return [] {
        if (QCoreApplication::instance()) {
            QCoreApplication::exit(1);
        } else {
            std::exit(1);
        }
    };
}

// The parent widget is looked up when the box is shown, so a main window set after construction is
// used.
ReaderBridge::Hooks defaultHooks(QPointer<QObject>* mainWindow) {
    ReaderBridge::Hooks hooks;
    hooks.showError = [mainWindow](const QString& text, const QString& title) {
        QMessageBox::critical(qobject_cast<QWidget*>(mainWindow->data()), title, text,
                              QMessageBox::Ok);
    };
    hooks.readerLost = defaultReaderLost();
    return hooks;
}

}  // namespace

ReaderBridge::ReaderBridge() : hooks_(defaultHooks(&MainWindow)) {}

ReaderBridge::ReaderBridge(Hooks hooks) : hooks_(std::move(hooks)) {
    if (!hooks_.showError) {
        hooks_.showError = defaultHooks(&MainWindow).showError;
    }
    // Going through setReaderLostHandler puts the default in place when the given hook is empty.
    setReaderLostHandler(std::move(hooks_.readerLost));
}

ReaderBridge::~ReaderBridge() = default;

void ReaderBridge::setReaderLostHandler(std::function<void()> handler) {
    hooks_.readerLost = handler ? std::move(handler) : defaultReaderLost();
}

void ReaderBridge::setReader(std::unique_ptr<Reader> reader) {
    Reader_ = std::move(reader);
    // A new reader has no braille and no failed reconnect until ReaderConnect probes it.
    BrailleAvailable = false;
    reconnectFailed_ = false;
}

void ReaderBridge::ReaderConnect(bool Register) {
    if (Register && Reader_) {
        platform::step([&] { Reader_->AddRef(MainWindow.data()); });
    }
    ReaderCheck();
    BrailleAvailable = false;
    if (Reader_) {
        platform::step([&] { BrailleAvailable = Reader_->IsBraille(); });
    }
}

void ReaderBridge::ReaderCheck() {
    platform::step([&] {
        if (!Reader_) {
            hooks_.showError(QStringLiteral("Nezdařilo se spustit podporu Orneta."), kTitle);
            return;
        }
        qint32 major = 0;
        qint32 minor = 0;
        Reader_->GetVer(major, minor);
        // Only version 2.1 is accepted. A mismatch shows an error, but the reader is kept.
        if (major != 2 || minor != 1) {
            hooks_.showError(QStringLiteral("Chyba verze hlasové podpory Orneta."), kTitle);
        }
    });
}

void ReaderBridge::ReaderDisconnect() {
    if (Reader_) {
        platform::step([&] { Reader_->Release(MainWindow.data()); });
    }
}

ReaderBridge::Outcome ReaderBridge::call(Needs needs, const std::function<void(Reader&)>& body) {
    bool gone = false;
    auto attempt = [&] {
        gone = false;
        // Only kReaderGone marks the reader gone; the error is rethrown for step to handle. Any
        // other error leaves gone false, so call returns Done with the call skipped.
        const bool worked = platform::step([&] {
            try {
                body(*Reader_);
            } catch (const ReaderError& error) {
                gone = error.number() == kReaderGone;
                throw;
            }
        });
        // Only a call that needs the connection proves the reader is back. Braille and settings
        // calls work even while it is lost.
        if (worked && needs == Needs::Connection) {
            reconnectFailed_ = false;  // it answers again: a later loss is a new one
        }
    };
    attempt();
    if (!gone) {
        return Outcome::Done;
    }
    // A reconnect may block for its whole timeout or start a daemon: once per loss.
    if (reconnectFailed_) {
        return Outcome::Lost;
    }
    bool back = false;
    platform::step([&] { back = Reader_->reconnect(); });
    if (back) {
        attempt();
    }
    // Lost when reconnect returned false or the repeated call found the reader gone again. After
    // that, calls that find it gone return Lost at once, until a connection call works.
    reconnectFailed_ = !back || gone;
    return reconnectFailed_ ? Outcome::Lost : Outcome::Done;
}

// The reader leaves the bridge before anyone hears of it: whatever the handler runs finds
// no reader and cannot come back here.
void ReaderBridge::dropLostReader() {
    Reader_.reset();
    BrailleAvailable = false;
    // The hook runs inside step, after the reader and braille flag are already cleared.
    platform::step([&] { hooks_.readerLost(); });
}

qint32 ReaderBridge::ReaderVoice(qint32 Action, qint32 Param, const QString& Text, bool NoSpeech,
                                 qint32 BrailleOffset, bool NoBraille) {
    if (!Reader_) {
        return 0;
    }
    qint32 result = 0;
    if (!NoSpeech) {
        // Cue, window and key-handler actions run without proving the connection.
        call(voiceNeedsConnection(Action) ? Needs::Connection : Needs::Nothing,
             [&](Reader& reader) { result = reader.Voice(Action, Param, Text); });
    }
    // Braille runs even when speech was skipped or failed, only for the two speak actions, and
    // uses BrailleOffset as the cursor.
    if (!NoBraille && BrailleAvailable && (Action == kVoiceSpeakNote || Action == kVoiceSpeak)) {
        call(Needs::Nothing,
             [&](Reader& reader) { reader.BrailleWithOffset(Text, BrailleOffset); });
    }
    return result;
}

void ReaderBridge::ReaderFocusVoice(const QString& Label, const QString& Value,
                                    QObject* ControlWindow, QObject* FormWindow, qint32 Role,
                                    bool Option1, bool Option2, qint32 Extra) {
    if (!Reader_) {
        return;
    }
    const Outcome outcome = call(Needs::Connection, [&](Reader& reader) {
        reader.FocusVoice(Label, Value, ControlWindow, FormWindow, Role, Option1, Option2, Extra);
    });
    // Other calls ignore Lost; only a focus announcement drops the reader.
    if (outcome == Outcome::Lost) {
        dropLostReader();
    }
}

void ReaderBridge::ReaderBrailleText(qint16 Param, const QString& Text) {
    if (Reader_ && BrailleAvailable) {
        call(Needs::Nothing, [&](Reader& reader) { reader.BrailleText(Param, Text); });
    }
}

void ReaderBridge::ReaderAddBrailleRole(qint32 Role) {
    if (Reader_ && BrailleAvailable) {
        call(Needs::Nothing, [&](Reader& reader) { reader.AddBrailleRole(Role); });
    }
}

void ReaderBridge::ReaderSetReadCont(bool on) {
    if (Reader_) {
        call(Needs::Nothing, [&](Reader& reader) { reader.SetReadCont(on); });
    }
}

QString ReaderBridge::ReaderVoiceName() {
    QString name;
    if (Reader_) {
        call(Needs::Connection, [&](Reader& reader) { name = reader.GetVoiceName(true); });
    }
    return name;
}

void ReaderBridge::NotifyReaderWindow(qint32 Value) {
    // Without a transcript the notice goes nowhere.
    if (transcript_) {
        platform::step([&] {
            transcript_->record(QStringLiteral("reader"), QStringLiteral("NotifyReaderWindow"),
                                {QStringLiteral("12"), QString::number(Value)});
        });
    }
}

}  // namespace speech
