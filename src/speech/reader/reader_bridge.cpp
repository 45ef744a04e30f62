#include "speech/reader/reader_bridge.h"

#include <QMessageBox>
#include <QWidget>
#include <cstdlib>
#include <exception>

#include "platform/step.h"
#include "platform/transcript.h"

namespace speech {

namespace {

const QString kTitle = QStringLiteral("Ornet");

ReaderBridge::Hooks defaultHooks(QPointer<QObject>* mainWindow) {
    ReaderBridge::Hooks hooks;
    hooks.showError = [mainWindow](const QString& text, const QString& title) {
        QMessageBox::critical(qobject_cast<QWidget*>(mainWindow->data()), title, text,
                              QMessageBox::Ok);
    };
    // The screen reader the user depends on is gone: without it the program can neither
    // be heard nor be closed by the user, and any clean-up could speak into the void or
    // block on the vanished reader. End at once, flushing nothing.
    hooks.terminate = [] { std::_Exit(1); };
    return hooks;
}

}  // namespace

ReaderBridge::ReaderBridge() : hooks_(defaultHooks(&MainWindow)) {}

ReaderBridge::ReaderBridge(Hooks hooks) : hooks_(std::move(hooks)) {
    Hooks fallback = defaultHooks(&MainWindow);
    if (!hooks_.showError) {
        hooks_.showError = std::move(fallback.showError);
    }
    if (!hooks_.terminate) {
        hooks_.terminate = std::move(fallback.terminate);
    }
}

ReaderBridge::~ReaderBridge() = default;

void ReaderBridge::setReader(std::unique_ptr<Reader> reader) {
    Reader_ = std::move(reader);
    BrailleAvailable = false;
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

qint32 ReaderBridge::ReaderVoice(qint32 Action, qint32 Param, const QString& Text, bool NoSpeech,
                                 qint32 BrailleOffset, bool NoBraille) {
    if (!Reader_) {
        return 0;
    }
    qint32 result = 0;
    if (!NoSpeech) {
        platform::step([&] { result = Reader_->Voice(Action, Param, Text); });
    }
    if (!NoBraille && BrailleAvailable && (Action == 1 || Action == 2)) {
        platform::step([&] { Reader_->BrailleWithOffset(Text, BrailleOffset); });
    }
    return result;
}

void ReaderBridge::ReaderFocusVoice(const QString& Label, const QString& Value,
                                    QObject* ControlWindow, QObject* FormWindow, qint32 Role,
                                    bool Option1, bool Option2, qint32 Extra) {
    if (!Reader_) {
        return;
    }
    bool gone = false;
    platform::step([&] {
        try {
            Reader_->FocusVoice(Label, Value, ControlWindow, FormWindow, Role, Option1, Option2,
                                Extra);
        } catch (const ReaderError& error) {
            gone = error.number() == kReaderGone;
            throw;
        }
    });
    if (gone) {
        hooks_.terminate();
    }
}

void ReaderBridge::ReaderBrailleText(qint16 Param, const QString& Text) {
    if (Reader_ && BrailleAvailable) {
        platform::step([&] { Reader_->BrailleText(Param, Text); });
    }
}

void ReaderBridge::ReaderAddBrailleRole(qint32 Role) {
    if (Reader_ && BrailleAvailable) {
        platform::step([&] { Reader_->AddBrailleRole(Role); });
    }
}

void ReaderBridge::ReaderSetReadCont(bool on) {
    if (Reader_) {
        platform::step([&] { Reader_->SetReadCont(on); });
    }
}

QString ReaderBridge::ReaderVoiceName() {
    QString name;
    if (Reader_) {
        platform::step([&] { name = Reader_->GetVoiceName(true); });
    }
    return name;
}

void ReaderBridge::NotifyReaderWindow(qint32 Value) {
    if (transcript_) {
        platform::step([&] {
            transcript_->record(QStringLiteral("reader"), QStringLiteral("NotifyReaderWindow"),
                                {QStringLiteral("12"), QString::number(Value)});
        });
    }
}

}  // namespace speech
