#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// How a settings or registry text file is stored on disk. Files are written back
// in the encoding they were read in, so a file copied from Windows stays readable there.
enum class TextEncoding {
    Utf8,         // also every new file
    Utf8Bom,      // UTF-8 with a byte-order mark
    Windows1250,  // the ANSI code page of Czech Windows
    Utf16LeBom,   // what the Windows registry editor exports
};

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// A byte-order mark decides; otherwise valid UTF-8 is UTF-8 and anything else Windows-1250.
DecodedText decodeTextFile(const QByteArray& bytes);

// Encodes without a byte-order mark; the caller adds byteOrderMark() at the file's start.
// Returns false (and leaves `out` empty) when `text` holds a character the encoding cannot.
bool encodeText(const QString& text, TextEncoding encoding, QByteArray& out);

QByteArray byteOrderMark(TextEncoding encoding);

}  // namespace platform
