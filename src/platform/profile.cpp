#include "platform/profile.h"

#include "platform/atomic_file.h"
#include "platform/text_file_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>
#include <vector>

namespace platform::profile {

namespace {

// Larger files are refused rather than read: no settings file comes near this size, and
// decoding one would only exhaust memory.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

enum class LineEnd { None, Lf, Cr, CrLf };

// One line of the file. `bytes` stay exactly as read unless the line is changed, so a
// save reproduces every untouched line byte for byte.
struct Line {
    QByteArray bytes;  // without the line end
    QString text;
    LineEnd end = LineEnd::None;
};

struct Document {
    TextEncoding encoding = TextEncoding::Utf8;
    std::vector<Line> lines;
    LineEnd newLineEnd = LineEnd::Lf;  // for lines this program adds
};

enum class LoadResult { Loaded, Missing, Failed };

// --- Splitting and joining ---------------------------------------------------------

QStringDecoder lineDecoder(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16LeBom:
            return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        case TextEncoding::Windows1250:
            return QStringDecoder("windows-1250", QStringDecoder::Flag::Stateless);
        default:
            return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    }
}

// Splits on CR, LF and CR LF. The encoding is detected once for the whole file, so
// every line decodes the way the whole file does; CR and LF bytes (16-bit units in
// UTF-16) never occur inside another character in any of the supported encodings.
std::vector<Line> splitLines(const QByteArray& body, TextEncoding encoding) {
    const qsizetype unit = encoding == TextEncoding::Utf16LeBom ? 2 : 1;
    const qsizetype size = body.size();
    const auto codeAt = [&](qsizetype i) -> char16_t {
        const auto low = static_cast<uchar>(body[i]);
        return unit == 1 ? low : static_cast<char16_t>(low | static_cast<uchar>(body[i + 1]) << 8);
    };
    QStringDecoder decoder = lineDecoder(encoding);
    std::vector<Line> lines;
    const auto addLine = [&](qsizetype start, qsizetype length, LineEnd end) {
        QByteArray bytes = body.sliced(start, length);
        QString text = decoder(bytes);
        lines.push_back({std::move(bytes), std::move(text), end});
    };
    qsizetype start = 0;
    qsizetype i = 0;
    while (i + unit <= size) {
        const char16_t code = codeAt(i);
        if (code != u'\n' && code != u'\r') {
            i += unit;
            continue;
        }
        qsizetype next = i + unit;
        LineEnd end = LineEnd::Lf;
        if (code == u'\r') {
            end = LineEnd::Cr;
            if (next + unit <= size && codeAt(next) == u'\n') {
                end = LineEnd::CrLf;
                next += unit;
            }
        }
        addLine(start, i - start, end);
        start = i = next;
    }
    if (start < size) {
        addLine(start, size - start, LineEnd::None);  // no final line end
    }
    return lines;
}

QByteArray lineEndBytes(LineEnd end, TextEncoding encoding) {
    QByteArray ascii;
    switch (end) {
        case LineEnd::None:
            break;
        case LineEnd::Lf:
            ascii = "\n";
            break;
        case LineEnd::Cr:
            ascii = "\r";
            break;
        case LineEnd::CrLf:
            ascii = "\r\n";
            break;
    }
    if (encoding != TextEncoding::Utf16LeBom) {
        return ascii;
    }
    QByteArray wide;
    for (const char c : ascii) {
        wide.append(c).append('\0');
    }
    return wide;
}

QByteArray serialize(const Document& doc) {
    QByteArray out = byteOrderMark(doc.encoding);
    qsizetype size = out.size();
    for (const Line& line : doc.lines) {
        size += line.bytes.size() + 4;
    }
    out.reserve(size);
    for (const Line& line : doc.lines) {
        out.append(line.bytes).append(lineEndBytes(line.end, doc.encoding));
    }
    return out;
}

// --- Loading and saving ------------------------------------------------------------

LoadResult readFileBytes(const QString& path, QByteArray& bytes) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return LoadResult::Missing;
    }
    if (!info.isFile() || info.size() > kMaxFileSize) {
        return LoadResult::Failed;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return LoadResult::Failed;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxFileSize) {
        return LoadResult::Failed;
    }
    return LoadResult::Loaded;
}

LoadResult loadDocument(const QString& path, Document& doc, QByteArray& bytes) {
    const LoadResult result = readFileBytes(path, bytes);
    if (result != LoadResult::Loaded) {
        return result;
    }
    doc.encoding = decodeTextFile(bytes).encoding;
    doc.lines = splitLines(bytes.sliced(byteOrderMark(doc.encoding).size()), doc.encoding);
    for (const Line& line : doc.lines) {
        if (line.end != LineEnd::None) {
            // The first line break decides the style of added lines.
            doc.newLineEnd = line.end == LineEnd::CrLf ? LineEnd::CrLf : LineEnd::Lf;
            break;
        }
    }
    return LoadResult::Loaded;
}

// Re-encodes every line as UTF-8, for text Windows-1250 cannot hold.
void convertToUtf8(Document& doc) {
    for (Line& line : doc.lines) {
        line.bytes = line.text.toUtf8();
    }
    doc.encoding = TextEncoding::Utf8;
}

bool save(const QString& path, Document& doc, const QByteArray& original, bool existed) {
    QByteArray bytes = serialize(doc);
    if (doc.encoding == TextEncoding::Windows1250 &&
        decodeTextFile(bytes).encoding != TextEncoding::Windows1250) {
        // The edit left only bytes that are also valid UTF-8, so the next read would take
        // the file for UTF-8 and see other characters; store it as UTF-8 instead.
        convertToUtf8(doc);
        bytes = serialize(doc);
    }
    if (existed && bytes == original) {
        return true;
    }
    return writeFileAtomically(path, bytes);
}

// --- Editing -----------------------------------------------------------------------

void setLineText(Document& doc, std::size_t index, const QString& text) {
    QByteArray bytes;
    if (!encodeText(text, doc.encoding, bytes)) {
        convertToUtf8(doc);
        bytes = text.toUtf8();
    }
    doc.lines[index].bytes = std::move(bytes);
    doc.lines[index].text = text;
}

void insertLine(Document& doc, std::size_t index, const QString& text) {
    if (index > 0 && doc.lines[index - 1].end == LineEnd::None) {
        Line& last = doc.lines[index - 1];
        if (doc.encoding == TextEncoding::Utf16LeBom && last.bytes.size() % 2 != 0) {
            // A stray odd byte would shift every following character by one byte.
            setLineText(doc, index - 1, last.text);
        }
        last.end = doc.newLineEnd;
    }
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(index),
                     Line{{}, {}, doc.newLineEnd});
    setLineText(doc, index, text);
}

// --- Parsing -----------------------------------------------------------------------

bool isSpaceOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimmed(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isSpaceOrTab(s[begin])) {
        ++begin;
    }
    while (end > begin && isSpaceOrTab(s[end - 1])) {
        --end;
    }
    return s.sliced(begin, end - begin);
}

QStringView unquoted(QStringView s) {
    if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front()) {
        return s.sliced(1, s.size() - 2);
    }
    return s;
}

struct ParsedLine {
    enum Kind { Other, Header, Entry } kind = Other;
    QStringView name;   // a header's section, an entry's key
    QStringView value;  // an entry's value, trimmed and without surrounding quotes
    QStringView whole;  // the trimmed line
};

ParsedLine parseLine(QStringView text) {
    const QStringView line = trimmed(text);
    if (line.startsWith(u';')) {
        return {};
    }
    if (line.startsWith(u'[')) {
        // A "[" line without "]" is garbage: it neither starts a section nor holds a key,
        // so the keys after it stay in their section.
        const qsizetype close = line.indexOf(u']');
        if (close < 0) {
            return {};
        }
        return {ParsedLine::Header, trimmed(line.sliced(1, close - 1)), {}, line};
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
        return {};
    }
    return {ParsedLine::Entry, trimmed(line.first(equals)),
            unquoted(trimmed(line.sliced(equals + 1))), line};
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of a section: its header and the lines up to the next header.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t end = 0;
};

std::optional<SectionSpan> findSection(const Document& doc, QStringView name) {
    const std::size_t count = doc.lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        const ParsedLine line = parseLine(doc.lines[i].text);
        if (line.kind != ParsedLine::Header || !sameName(line.name, name)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < count && parseLine(doc.lines[end].text).kind != ParsedLine::Header) {
            ++end;
        }
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const Document& doc, SectionSpan section, QStringView key) {
    for (std::size_t i = section.header + 1; i < section.end; ++i) {
        const ParsedLine line = parseLine(doc.lines[i].text);
        if (line.kind == ParsedLine::Entry && sameName(line.name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

// The value of the key in a loaded file; a view into `doc`.
std::optional<QStringView> findValue(const Document& doc, const QString& section,
                                     const QString& key) {
    const std::optional<SectionSpan> span = findSection(doc, trimmed(section));
    if (!span) {
        return std::nullopt;
    }
    const std::optional<std::size_t> index = findKey(doc, *span, trimmed(key));
    if (!index) {
        return std::nullopt;
    }
    return parseLine(doc.lines[*index].text).value;
}

// Where a new key goes: after the last non-blank line of the section, so it stays
// above the blank lines that separate the section from the next one.
std::size_t insertionPoint(const Document& doc, SectionSpan section) {
    std::size_t last = section.header;
    for (std::size_t i = section.header + 1; i < section.end; ++i) {
        if (!trimmed(doc.lines[i].text).isEmpty()) {
            last = i;
        }
    }
    return last + 1;
}

bool hasLineBreak(QStringView s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

bool isUsableSectionName(QStringView name) {
    return !name.isEmpty() && !hasLineBreak(name) && !name.contains(u']');
}

bool isUsableKeyName(QStringView name) {
    return !name.isEmpty() && !hasLineBreak(name) && !name.contains(u'=') &&
           !name.startsWith(u'[') && !name.startsWith(u';');
}

// An optional sign and the leading decimal digits, wrapping modulo 2^32.
std::optional<qint32> parseInt(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && isSpaceOrTab(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype firstDigit = i;
    quint32 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10u + static_cast<quint32>(text[i].unicode() - u'0');
    }
    if (i == firstDigit) {
        return std::nullopt;
    }
    return static_cast<qint32>(negative ? 0u - magnitude : magnitude);
}

}  // namespace

QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue, int bufferSize) {
    if (bufferSize <= 1) {
        return {};
    }
    Document doc;
    QByteArray bytes;
    std::optional<QStringView> value;
    if (loadDocument(path, doc, bytes) == LoadResult::Loaded) {
        value = findValue(doc, section, key);
    }
    return value.value_or(defaultValue).left(bufferSize - 1).toString();
}

qint32 readInt(const QString& path, const QString& section, const QString& key,
               qint32 defaultValue) {
    Document doc;
    QByteArray bytes;
    if (loadDocument(path, doc, bytes) != LoadResult::Loaded) {
        return defaultValue;
    }
    const std::optional<QStringView> value = findValue(doc, section, key);
    return value ? parseInt(*value).value_or(defaultValue) : defaultValue;
}

QStringList readSection(const QString& path, const QString& section, int bufferSize) {
    Document doc;
    QByteArray bytes;
    if (loadDocument(path, doc, bytes) != LoadResult::Loaded) {
        return {};
    }
    const std::optional<SectionSpan> span = findSection(doc, trimmed(section));
    if (!span) {
        return {};
    }
    QStringList entries;
    qsizetype room = qsizetype{bufferSize} - 1;  // the list's closing NUL
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        const ParsedLine line = parseLine(doc.lines[i].text);
        if (line.kind != ParsedLine::Entry) {
            continue;
        }
        if (line.whole.size() + 1 <= room) {
            entries.append(line.whole.toString());
            room -= line.whole.size() + 1;
            continue;
        }
        if (room > 1) {
            entries.append(line.whole.first(room - 1).toString());  // cut, with its NUL
        }
        break;
    }
    return entries;
}

bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value) {
    const QStringView sectionName = trimmed(section);
    const QStringView keyName = trimmed(key);
    if (!isUsableSectionName(sectionName) || !isUsableKeyName(keyName)) {
        return false;
    }
    QString cleanValue = value;
    cleanValue.replace(u'\r', u' ').replace(u'\n', u' ');

    Document doc;
    QByteArray original;
    const LoadResult loaded = loadDocument(path, doc, original);
    if (loaded == LoadResult::Failed) {
        return false;
    }
    const std::optional<SectionSpan> span = findSection(doc, sectionName);
    if (!span) {
        if (!doc.lines.empty() && !trimmed(doc.lines.back().text).isEmpty()) {
            insertLine(doc, doc.lines.size(), QString());
        }
        insertLine(doc, doc.lines.size(), u'[' + sectionName.toString() + u']');
        insertLine(doc, doc.lines.size(), keyName.toString() + u'=' + cleanValue);
    } else if (const std::optional<std::size_t> index = findKey(doc, *span, keyName)) {
        const QString spelled = parseLine(doc.lines[*index].text).name.toString();
        setLineText(doc, *index, spelled + u'=' + cleanValue);
    } else {
        insertLine(doc, insertionPoint(doc, *span), keyName.toString() + u'=' + cleanValue);
    }
    return save(path, doc, original, loaded == LoadResult::Loaded);
}

bool deleteKey(const QString& path, const QString& section, const QString& key) {
    Document doc;
    QByteArray original;
    const LoadResult loaded = loadDocument(path, doc, original);
    if (loaded != LoadResult::Loaded) {
        return loaded == LoadResult::Missing;
    }
    const std::optional<SectionSpan> span = findSection(doc, trimmed(section));
    if (!span) {
        return true;
    }
    const std::optional<std::size_t> index = findKey(doc, *span, trimmed(key));
    if (!index) {
        return true;
    }
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*index));
    return save(path, doc, original, true);
}

}  // namespace platform::profile
