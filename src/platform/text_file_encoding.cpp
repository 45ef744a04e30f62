#include "platform/text_file_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {
const char kWindows1250[] = "windows-1250";
const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeBom("\xFF\xFE", 2);
}  // namespace

QByteArray byteOrderMark(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            return kUtf8Bom;
        case TextEncoding::Utf16LeBom:
            return kUtf16LeBom;
        default:
            return {};
    }
}

DecodedText decodeTextFile(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf16LeBom)) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return {decoder(bytes.mid(kUtf16LeBom.size())), TextEncoding::Utf16LeBom};
    }
    if (bytes.startsWith(kUtf8Bom)) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return {decoder(bytes.mid(kUtf8Bom.size())), TextEncoding::Utf8Bom};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return {text, TextEncoding::Utf8};
    }
    QStringDecoder ansi(kWindows1250, QStringDecoder::Flag::Stateless);
    return {ansi(bytes), TextEncoding::Windows1250};
}

bool encodeText(const QString& text, TextEncoding encoding, QByteArray& out) {
    out.clear();
    switch (encoding) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8Bom:
            out = text.toUtf8();
            return true;
        case TextEncoding::Utf16LeBom: {
            QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
            out = encoder(text);
            return true;
        }
        case TextEncoding::Windows1250: {
            QStringEncoder encoder(kWindows1250, QStringEncoder::Flag::Stateless);
            QByteArray bytes = encoder(text);
            if (encoder.hasError()) {
                return false;
            }
            out = bytes;
            return true;
        }
    }
    return false;
}

}  // namespace platform
