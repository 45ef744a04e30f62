#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/text_file_encoding.h"

namespace platform {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeaderRegedit4 = QStringLiteral("REGEDIT4");
const QString kCurrentUserRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kCurrentUserShort = QStringLiteral("HKCU");

// "A\\B\" and "\A\B" both name "A\B".
QString normaliseKeyPath(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == u'\\' || c == u'"') {
            out += u'\\';
        }
        out += c;
    }
    return out;
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Reads a quoted string starting at text[pos] == '"': "\\" and "\"" are escapes, any other
// backslash is kept as written (hand-edited paths often have single backslashes).
// On success `pos` is just past the closing quote.
std::optional<QString> readQuoted(const QString& text, qsizetype& pos) {
    if (pos >= text.size() || text[pos] != u'"') {
        return std::nullopt;
    }
    QString out;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            pos = i + 1;
            return out;
        }
        if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"')) {
            ++i;
        }
        out += text[i];
    }
    return std::nullopt;
}

std::optional<quint32> parseDword(QStringView digits) {
    if (digits.isEmpty() || digits.size() > 8) {
        return std::nullopt;
    }
    quint32 value = 0;
    for (QChar c : digits) {
        if (!isHexDigit(c)) {
            return std::nullopt;
        }
        const char16_t u = c.unicode();
        const quint32 digit = u <= u'9' ? u - u'0' : (u | 0x20) - u'a' + 10;
        value = value * 16 + digit;
    }
    return value;
}

// "hex:", "hex(2):", "hex(b):" and the like: binary and other typed data.
bool isOtherTypePrefix(QStringView data) {
    if (!data.startsWith(u"hex", Qt::CaseInsensitive)) {
        return false;
    }
    qsizetype i = 3;
    if (i < data.size() && data[i] == u'(') {
        ++i;
        while (i < data.size() && isHexDigit(data[i])) {
            ++i;
        }
        if (i >= data.size() || data[i] != u')') {
            return false;
        }
        ++i;
    }
    return i < data.size() && data[i] == u':';
}

// A continuation line of hex data: "  00,01,02,\".
bool isHexContinuation(QStringView trimmed) {
    if (trimmed.isEmpty()) {
        return false;
    }
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        const bool lastBackslash = c == u'\\' && i == trimmed.size() - 1;
        if (!isHexDigit(c) && c != u',' && c != u' ' && c != u'\t' && !lastBackslash) {
            return false;
        }
    }
    return true;
}

// Decodes one line's bytes in the file's encoding. Lines are decoded one by one so that
// every line keeps its exact original bytes, even where decoding is lossy.
class LineDecoder {
  public:
    explicit LineDecoder(TextEncoding encoding) : decoder_(makeDecoder(encoding)) {}
    QString operator()(const QByteArray& bytes) { return decoder_.decode(bytes); }

  private:
    static QStringDecoder makeDecoder(TextEncoding encoding) {
        const auto flags =
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
        switch (encoding) {
            case TextEncoding::Windows1250:
                return QStringDecoder("windows-1250", flags);
            case TextEncoding::Utf16LeBom:
                return QStringDecoder(QStringDecoder::Utf16LE, flags);
            default:
                return QStringDecoder(QStringDecoder::Utf8, flags);
        }
    }
    QStringDecoder decoder_;
};

struct Line {
    QByteArray content;  // the line's bytes without the line end
    QByteArray end;      // "\n", "\r\n" (in the file's encoding) or empty for an unended last line
    QString text;        // the decoded content
};

// A key line and the lines up to the next key line.
struct Section {
    qsizetype keyLine = 0;
    bool currentUser = false;  // false for other roots and "[-...]" deletions
    QString path;              // normalised, relative to HKEY_CURRENT_USER
};

// A value line with its continuation lines.
struct ValueEntry {
    qsizetype firstLine = 0;
    qsizetype lastLine = 0;
    qsizetype section = -1;  // -1 before the first key line
    QString name;
    std::optional<RegistryValue> value;  // nothing for other types and "-" deletions
};

// `"Name"="text"`, `"Name"=dword:0000ffff`, `@=...`, `"Name"=hex(2):41,00,\`, `"Name"=-`.
bool parseValueLine(const QString& trimmed, ValueEntry& entry, bool& continues) {
    qsizetype pos = 0;
    if (trimmed.startsWith(u'@')) {
        entry.name.clear();
        pos = 1;
    } else {
        std::optional<QString> name = readQuoted(trimmed, pos);
        if (!name) {
            return false;
        }
        entry.name = std::move(*name);
    }
    while (pos < trimmed.size() && trimmed[pos].isSpace()) {
        ++pos;
    }
    if (pos >= trimmed.size() || trimmed[pos] != u'=') {
        return false;
    }
    ++pos;
    while (pos < trimmed.size() && trimmed[pos].isSpace()) {
        ++pos;
    }
    const QStringView data = QStringView(trimmed).mid(pos);
    continues = false;
    if (data.startsWith(u'"')) {
        std::optional<QString> text = readQuoted(trimmed, pos);
        if (!text || pos != trimmed.size()) {
            return false;
        }
        entry.value = std::move(*text);
        return true;
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const std::optional<quint32> number = parseDword(data.mid(6));
        if (!number) {
            return false;
        }
        entry.value = *number;
        return true;
    }
    if (data == u"-") {
        return true;
    }
    if (isOtherTypePrefix(data)) {
        continues = data.endsWith(u'\\');
        return true;
    }
    return false;
}

// The registry file as lines, parsed into sections and values. Edits replace whole lines;
// untouched lines are saved with their original bytes.
class RegFile {
  public:
    // False when the file exists but cannot be read; a missing file is empty.
    bool load(const QString& path);

    std::optional<qsizetype> findSection(const QString& key) const;
    bool keyExists(const QString& key) const;
    const ValueEntry* findValue(qsizetype section, const QString& name) const;

    bool setValue(const QString& key, const QString& name, const QString& valueText);
    bool removeValues(qsizetype section, const QString& name);

    bool save(const QString& path);

  private:
    qsizetype unitSize() const { return encoding_ == TextEncoding::Utf16LeBom ? 2 : 1; }
    void splitLines(const QByteArray& body);
    void parse();
    void parseKeyLine(qsizetype index, const QString& trimmed);
    QByteArray encodeEnd() const;
    void endLine(Line& line) const;
    bool replaceLines(qsizetype first, qsizetype last, const QString& text);
    bool insertAfter(qsizetype after, const QString& text);
    bool appendSection(const QString& key, const QString& text);
    bool makeLine(const QString& text, const QByteArray& end, Line& line);
    void convertToUtf8();
    QByteArray serialize() const;

    TextEncoding encoding_ = TextEncoding::Utf8;
    QByteArray original_;
    QString lineEnd_ = QStringLiteral("\n");
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::vector<ValueEntry> values_;
    bool fullyParsed_ = true;
};

bool RegFile::load(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return true;
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    original_ = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    encoding_ = decodeTextFile(original_).encoding;
    splitLines(original_.mid(byteOrderMark(encoding_).size()));
    // New lines end like the file's first line does.
    for (const Line& line : lines_) {
        if (!line.end.isEmpty()) {
            lineEnd_ =
                line.end.size() == 2 * unitSize() ? QStringLiteral("\r\n") : QStringLiteral("\n");
            break;
        }
    }
    parse();
    return true;
}

void RegFile::splitLines(const QByteArray& body) {
    // UTF-16 lines end at the 16-bit unit 0x000A; the other encodings at the byte 0x0A.
    const qsizetype unit = unitSize();
    const auto isUnit = [&](qsizetype i, char c) {
        return body[i] == c && (unit == 1 || body[i + 1] == '\0');
    };
    LineDecoder decode(encoding_);
    qsizetype start = 0;
    for (qsizetype i = 0; i + unit <= body.size(); i += unit) {
        if (!isUnit(i, '\n')) {
            continue;
        }
        qsizetype endStart = i;
        if (endStart - start >= unit && isUnit(endStart - unit, '\r')) {
            endStart -= unit;
        }
        Line line{body.mid(start, endStart - start), body.mid(endStart, i + unit - endStart), {}};
        line.text = decode(line.content);
        lines_.push_back(std::move(line));
        start = i + unit;
    }
    if (start < body.size()) {
        Line line{body.mid(start), {}, {}};
        line.text = decode(line.content);
        lines_.push_back(std::move(line));
    }
}

void RegFile::parse() {
    bool continues = false;  // the previous line ended in "\\" inside hex data
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
        const QString trimmed = lines_[i].text.trimmed();
        if (continues && isHexContinuation(trimmed)) {
            values_.back().lastLine = i;
            continues = trimmed.endsWith(u'\\');
            continue;
        }
        continues = false;
        const bool header =
            i == 0 && (sameName(trimmed, kHeader) || sameName(trimmed, kHeaderRegedit4));
        if (header || trimmed.isEmpty() || trimmed.startsWith(u';')) {
            continue;
        }
        if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            parseKeyLine(i, trimmed);
            continue;
        }
        ValueEntry entry;
        if (!parseValueLine(trimmed, entry, continues)) {
            fullyParsed_ = false;
            continue;
        }
        entry.firstLine = entry.lastLine = i;
        entry.section = qsizetype(sections_.size()) - 1;
        values_.push_back(std::move(entry));
    }
}

// "[HKEY_CURRENT_USER\\Path]", "[HKCU\\Path]", other roots, "[-...]" deletions.
void RegFile::parseKeyLine(qsizetype index, const QString& trimmed) {
    const QString inner = trimmed.mid(1, trimmed.size() - 2);
    Section section;
    section.keyLine = index;
    if (!inner.startsWith(u'-')) {
        const qsizetype slash = inner.indexOf(u'\\');
        const QString root = slash < 0 ? inner : inner.left(slash);
        section.currentUser = sameName(root, kCurrentUserRoot) || sameName(root, kCurrentUserShort);
        section.path = slash < 0 ? QString() : normaliseKeyPath(inner.mid(slash + 1));
    }
    sections_.push_back(std::move(section));
}

std::optional<qsizetype> RegFile::findSection(const QString& key) const {
    const QString path = normaliseKeyPath(key);
    for (qsizetype i = 0; i < qsizetype(sections_.size()); ++i) {
        if (sections_[i].currentUser && sameName(sections_[i].path, path)) {
            return i;
        }
    }
    return std::nullopt;
}

// Like the registry, a key exists when it or one of its subkeys is there.
bool RegFile::keyExists(const QString& key) const {
    const QString path = normaliseKeyPath(key);
    for (const Section& section : sections_) {
        if (section.currentUser && (path.isEmpty() || sameName(section.path, path) ||
                                    section.path.startsWith(path + u'\\', Qt::CaseInsensitive))) {
            return true;
        }
    }
    return false;
}

const ValueEntry* RegFile::findValue(qsizetype section, const QString& name) const {
    for (const ValueEntry& entry : values_) {
        if (entry.section == section && sameName(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

QByteArray RegFile::encodeEnd() const {
    QByteArray end;
    encodeText(lineEnd_, encoding_, end);
    return end;
}

// Gives an unended last line its line end before a line is added after it.
void RegFile::endLine(Line& line) const {
    if (!line.end.isEmpty()) {
        return;
    }
    // A UTF-16 file cut after an odd byte: complete the unit, or every later line is shifted.
    if (line.content.size() % unitSize() != 0) {
        line.content += '\0';
    }
    line.end = encodeEnd();
}

bool RegFile::makeLine(const QString& text, const QByteArray& end, Line& line) {
    line.text = text;
    line.end = end;
    if (encodeText(text, encoding_, line.content)) {
        return true;
    }
    if (encoding_ != TextEncoding::Windows1250) {
        return false;
    }
    // A character the ANSI file cannot hold: keep it, and the file, in UTF-8. Line ends
    // are the same bytes in both encodings.
    convertToUtf8();
    return encodeText(text, encoding_, line.content);
}

void RegFile::convertToUtf8() {
    for (Line& line : lines_) {
        line.content = line.text.toUtf8();
    }
    encoding_ = TextEncoding::Utf8;
}

bool RegFile::setValue(const QString& key, const QString& name, const QString& valueText) {
    const QString nameText = name.isEmpty() ? QStringLiteral("@") : u'"' + escaped(name) + u'"';
    const QString text = nameText + u'=' + valueText;
    const std::optional<qsizetype> section = findSection(key);
    if (!section) {
        return appendSection(key, text);
    }
    if (const ValueEntry* entry = findValue(*section, name)) {
        return replaceLines(entry->firstLine, entry->lastLine, text);
    }
    // After the key's last value (with its continuation lines), or right after the key line.
    qsizetype after = sections_[*section].keyLine;
    for (const ValueEntry& entry : values_) {
        if (entry.section == *section) {
            after = entry.lastLine;
        }
    }
    return insertAfter(after, text);
}

// Replaces lines first..last by one line that ends like the last one did.
bool RegFile::replaceLines(qsizetype first, qsizetype last, const QString& text) {
    Line line;
    if (!makeLine(text, lines_[last].end, line)) {
        return false;
    }
    lines_.erase(lines_.begin() + first, lines_.begin() + last + 1);
    lines_.insert(lines_.begin() + first, std::move(line));
    return true;
}

bool RegFile::insertAfter(qsizetype after, const QString& text) {
    Line line;
    // The new line takes over an unended last line's missing end.
    if (!makeLine(text, lines_[after].end, line)) {
        return false;
    }
    endLine(lines_[after]);
    lines_.insert(lines_.begin() + after + 1, std::move(line));
    return true;
}

// A blank line, the key line and the value line at the end; a new file gets the header first.
bool RegFile::appendSection(const QString& key, const QString& text) {
    QStringList texts;
    if (lines_.empty()) {
        texts << kHeader << QString();
    } else {
        endLine(lines_.back());
        if (!lines_.back().text.trimmed().isEmpty()) {
            texts << QString();
        }
    }
    const QString path = normaliseKeyPath(key);
    texts << u'[' + kCurrentUserRoot + (path.isEmpty() ? QString() : u'\\' + path) + u']' << text;
    const QByteArray end = encodeEnd();
    for (const QString& lineText : texts) {
        Line line;
        if (!makeLine(lineText, end, line)) {
            return false;
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

bool RegFile::removeValues(qsizetype section, const QString& name) {
    bool removed = false;
    // From the back, so the line numbers of earlier entries stay valid.
    for (auto it = values_.rbegin(); it != values_.rend(); ++it) {
        if (it->section == section && sameName(it->name, name)) {
            lines_.erase(lines_.begin() + it->firstLine, lines_.begin() + it->lastLine + 1);
            removed = true;
        }
    }
    return removed;
}

QByteArray RegFile::serialize() const {
    QByteArray bytes = byteOrderMark(encoding_);
    for (const Line& line : lines_) {
        bytes += line.content;
        bytes += line.end;
    }
    return bytes;
}

bool RegFile::save(const QString& path) {
    QByteArray bytes = serialize();
    if (encoding_ == TextEncoding::Windows1250 &&
        decodeTextFile(bytes).encoding != TextEncoding::Windows1250) {
        // The edit left only bytes that are also valid UTF-8, so the next read would take
        // the file for UTF-8 and see other characters; store it as UTF-8 instead, as the
        // settings file does. Every Windows-1250 byte decodes to its own character, so
        // nothing is lost.
        convertToUtf8();
        bytes = serialize();
    }
    if (bytes == original_) {
        return true;
    }
    // A file with lines this reader does not understand may be damaged or not a registry
    // file at all: keep a copy of it as it was before every rewrite.
    if (!fullyParsed_ && !writeFileAtomically(path + QStringLiteral(".bak"), original_)) {
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFileAtomically(path, bytes);
}

bool writeValueText(const QString& path, const QString& key, const QString& name,
                    const QString& valueText) {
    if (hasLineBreak(key) || hasLineBreak(name)) {
        return false;
    }
    RegFile file;
    return file.load(path) && file.setValue(key, name, valueText) && file.save(path);
}

}  // namespace

Registry::Registry(QString filePath) : path_(std::move(filePath)) {}

QString Registry::defaultFilePath() {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty()) {
        configHome = QDir::homePath() + QStringLiteral("/.config");
    }
    return configHome + QStringLiteral("/Korvath/registry.reg");
}

bool Registry::keyExists(const QString& key) const {
    RegFile file;
    return file.load(path_) && file.keyExists(key);
}

std::optional<RegistryValue> Registry::read(const QString& key, const QString& name) const {
    RegFile file;
    if (!file.load(path_)) {
        return std::nullopt;
    }
    const std::optional<qsizetype> section = file.findSection(key);
    if (!section) {
        return std::nullopt;
    }
    const ValueEntry* entry = file.findValue(*section, name);
    return entry ? entry->value : std::nullopt;
}

bool Registry::writeString(const QString& key, const QString& name, const QString& value) {
    QString oneLine = value;
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    return writeValueText(path_, key, name, u'"' + escaped(oneLine) + u'"');
}

bool Registry::writeDword(const QString& key, const QString& name, quint32 value) {
    return writeValueText(path_, key, name,
                          QStringLiteral("dword:%1").arg(value, 8, 16, QLatin1Char('0')));
}

bool Registry::deleteValue(const QString& key, const QString& name) {
    RegFile file;
    if (!file.load(path_)) {
        return false;
    }
    const std::optional<qsizetype> section = file.findSection(key);
    if (!section || !file.removeValues(*section, name)) {
        return true;
    }
    return file.save(path_);
}

}  // namespace platform
