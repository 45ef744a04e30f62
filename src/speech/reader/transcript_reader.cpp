/*
 * Each call that changes output turns its arguments into text with the helpers below, writes one
 * transcript line, and only then forwards the call to the wrapped reader, so the line is recorded
 * even when the wrapped reader throws. The queries GetVer, IsBraille and GetVoiceName skip the
 * transcript and return whatever the wrapped reader gives.
 */
#include "speech/reader/transcript_reader.h"

#include <QStringList>
#include <stdexcept>

#include "platform/transcript.h"

namespace speech {

namespace {

// A null object is written as an empty field rather than being dereferenced.
QString nameOf(QObject* object) {
    return object ? object->objectName() : QString();
}
// Booleans are written as "1" or "0" so transcript lines compare as plain text.
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
QString number(qint64 value) {
    return QString::number(value);
}

}  // namespace

TranscriptReader::TranscriptReader(std::unique_ptr<Reader> inner, platform::Transcript& transcript)
    : inner_(std::move(inner)), transcript_(transcript) {
    // Rejecting a null reader here lets every forwarding member use inner_ without a check.
    if (!inner_) {
        throw std::invalid_argument("TranscriptReader needs a reader to wrap");
    }
}

void TranscriptReader::write(const QString& operation, const QStringList& arguments) {
    transcript_.record(QStringLiteral("reader"), operation, arguments);
}

void TranscriptReader::AddRef(QObject* mainWindow) {
    write(QStringLiteral("AddRef"), {nameOf(mainWindow)});
    inner_->AddRef(mainWindow);
}

void TranscriptReader::Release(QObject* mainWindow) {
    write(QStringLiteral("Release"), {nameOf(mainWindow)});
    inner_->Release(mainWindow);
}

void TranscriptReader::GetVer(qint32& major, qint32& minor) {
    inner_->GetVer(major, minor);
}

bool TranscriptReader::IsBraille() {
    return inner_->IsBraille();
}

qint32 TranscriptReader::Voice(qint32 action, qint32 param, const QString& text) {
    // A Voice call that fails, for example with kReaderGone while disconnected, is still in the
    // transcript, because the line is written first.
    write(QStringLiteral("Voice"), {number(action), number(param), text});
    return inner_->Voice(action, param, text);
}

void TranscriptReader::FocusVoice(const QString& label, const QString& value, QObject* control,
                                  QObject* form, qint32 role, bool option1, bool option2,
                                  qint32 extra) {
    // Control and form are written by objectName, so unnamed objects show as empty fields.
    write(QStringLiteral("FocusVoice"), {label, value, nameOf(control), nameOf(form), number(role),
                                         flag(option1), flag(option2), number(extra)});
    inner_->FocusVoice(label, value, control, form, role, option1, option2, extra);
}

void TranscriptReader::BrailleText(qint16 param, const QString& text) {
    write(QStringLiteral("BrailleText"), {number(param), text});
    inner_->BrailleText(param, text);
}

void TranscriptReader::BrailleWithOffset(const QString& text, qint32 offset) {
    write(QStringLiteral("BrailleWithOffset"), {text, number(offset)});
    inner_->BrailleWithOffset(text, offset);
}

void TranscriptReader::AddBrailleRole(qint32 role) {
    write(QStringLiteral("AddBrailleRole"), {number(role)});
    inner_->AddBrailleRole(role);
}

void TranscriptReader::SetReadCont(bool on) {
    write(QStringLiteral("SetReadCont"), {flag(on)});
    inner_->SetReadCont(on);
}

QString TranscriptReader::GetVoiceName(bool current) {
    return inner_->GetVoiceName(current);
}

bool TranscriptReader::reconnect() {
    // Only the attempt is written; whether the reconnection worked is not.
    write(QStringLiteral("reconnect"), {});
    return inner_->reconnect();
}

}  // namespace speech
