/*
 * Exercises platform::Registry, which keeps HKEY_CURRENT_USER values in a text file in regedit
 * export format. Every test goes through the public calls. Each test gets a fresh TempConfigHome,
 * so the file starts absent. Each test checks both what read and keyExists return and the exact
 * bytes on disk, using readAllBytes and writeAllBytes. The expectations cover several things:
 * case-insensitive matching, first copy wins for duplicates, untouched lines kept byte for byte,
 * and the file's encoding and line endings preserved. A FILE.bak copy appears for unparseable
 * files, and nothing changes when a save is interrupted.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <functional>
#include <map>

#include "platform/atomic_file.h"
#include "support/encoded_text.h"
#include "support/temp_config_home.h"

using platform::Registry;
using platform::RegistryValue;

namespace {

// Key paths are given without the HKEY_CURRENT_USER root. The file stores them under
// [HKEY_CURRENT_USER\...] section headers, as the first test's expected bytes show.
const QString kCommon = QStringLiteral("Software\\Korvath\\Common");
const QString kVoice = QStringLiteral("Software\\Korvath\\OrnatVoice");

// Members initialise in declaration order: home sets up the temporary config home, path and
// bakPath are derived from it, and registry is built last. Moving registry above path would
// construct it from a not-yet-initialised QString.
class RegistryTest : public ::testing::Test {
  protected:
    TempConfigHome home;
    // The file sits in a subfolder that does not exist yet, so the first write must also create
    // that folder.
    QString path = home.filePath(QStringLiteral("Korvath/registry.reg"));
    // This is where a copy of an unparseable file is expected before it is rewritten. Most tests
    // assert it stays absent.
    QString bakPath = path + QStringLiteral(".bak");
    Registry registry{path};
};

TEST_F(RegistryTest, NewFileIsCreatedInExportFormat) {
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));

    ASSERT_TRUE(registry.writeDword(kCommon, QStringLiteral("ForeColor"), 0xffff));
    ASSERT_TRUE(registry.writeString(kCommon, QStringLiteral("Path"), QStringLiteral("C:\\KRV98")));

    EXPECT_EQ(readAllBytes(path),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\n"
              "\"ForeColor\"=dword:0000ffff\n"
              "\"Path\"=\"C:\\\\KRV98\"\n");
    EXPECT_FALSE(QFileInfo::exists(bakPath));
}

// Every case is written and then read back, so escaping and unescaping of quotes and backslashes
// must be exact inverses, in names as well as in values. An empty name stands for the key's
// default value, which the file writes as @=.
TEST_F(RegistryTest, ValuesRoundTrip) {
    struct Case {
        QString name;
        RegistryValue value;
    };
    const Case cases[] = {
        {QStringLiteral("Czech"), QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy")},
        {QStringLiteral("Escapes"), QStringLiteral("C:\\dir\\\"quoted\" \\\\server\\")},
        {QStringLiteral("Empty"), QString()},
        {QString(), QStringLiteral("the default value")},
        {QStringLiteral("Name \"with\" \\ quotes"), QStringLiteral("x")},
        {QStringLiteral("Zero"), quint32(0)},
        {QStringLiteral("Max"), quint32(0xffffffff)},
        {QStringLiteral("Mixed"), quint32(0xDEADBEEF)},
    };
    // All values are written before any is read, so each later write to the same key must leave
    // the earlier values intact.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (const auto* text = std::get_if<QString>(&c.value)) {
            ASSERT_TRUE(registry.writeString(kVoice, c.name, *text));
        } else {
            ASSERT_TRUE(registry.writeDword(kVoice, c.name, std::get<quint32>(c.value)));
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(registry.read(kVoice, c.name), std::optional<RegistryValue>(c.value));
    }
    // Hex digits come out lowercase here too, just as 0xffff became 0000ffff.
    EXPECT_TRUE(readAllBytes(path).contains("\"Mixed\"=dword:deadbeef\n"));
    EXPECT_TRUE(readAllBytes(path).contains("@=\"the default value\"\n"));

    // Overwriting changes the type as well as the value.
    ASSERT_TRUE(registry.writeDword(kVoice, QStringLiteral("Czech"), 7));
    EXPECT_EQ(registry.read(kVoice, QStringLiteral("Czech")), RegistryValue(quint32(7)));
}

// The hand-made file mixes many forms into one key: CRLF endings, a comment line and spaces around
// =. It has uppercase hex and hex and hex(7) data continued by a trailing backslash. It also has a
// =- removal marker, malformed dwords and strings, the HKCU short root, a HKEY_LOCAL_MACHINE
// section, a [-...] deleted-key section and a key repeated in different case.
TEST_F(RegistryTest, ReadsHandWrittenFile) {
    writeAllBytes(path,
                  "Windows Registry Editor Version 5.00\r\n"
                  "\r\n"
                  "; exported by hand\r\n"
                  "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\r\n"
                  "\"ForeColor\"=dword:0000FFFF\r\n"
                  "\"Path\"=\"C:\\\\KRV98\"\r\n"
                  "\"Quote\" = \"say \\\"ahoj\\\"\"\r\n"
                  "\"Binary\"=hex:01,02,\\\r\n"
                  "  03,04\r\n"
                  "\"AfterHex\"=dword:00000007\r\n"
                  "\"Multi\"=hex(7):41,00,00,00,\\\r\n"
                  "  00,00\r\n"
                  "@=\"default\"\r\n"
                  "\"Removed\"=-\r\n"
                  "\"TooLong\"=dword:123456789\r\n"
                  "\"NotHex\"=dword:0000fffg\r\n"
                  "\"Unclosed\"=\"abc\r\n"
                  "\"Lenient\"=\"C:\\KRV98\"\r\n"
                  "\r\n"
                  "[HKCU\\Software\\Korvath\\OrnatVoice]\r\n"
                  "\"Voice\"=\"\xC5\xBD"
                  "ofie\"\r\n"
                  "\r\n"
                  "[HKEY_LOCAL_MACHINE\\Software\\Korvath\\Common]\r\n"
                  "\"Machine\"=dword:00000001\r\n"
                  "\r\n"
                  "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n"
                  "\"Orphan\"=dword:00000002\r\n"
                  "\r\n"
                  "[HKEY_CURRENT_USER\\Software\\Korvath\\Dup]\r\n"
                  "\"A\"=\"first\"\r\n"
                  "[hkey_current_user\\software\\korvath\\dup]\r\n"
                  "\"A\"=\"second\"\r\n"
                  "\"B\"=\"only in second\"\r\n");
    struct Case {
        const char* key;
        const char* name;
        std::optional<RegistryValue> expected;
    };
    // Only strings and dwords are returned. Hex types, removals, machine-root and deleted-key
    // entries and malformed lines all read as nullopt. TooLong has nine hex digits, more than 32
    // bits hold. AfterHex reading 7 shows the continuation line of Binary is consumed rather than
    // parsed as an entry. Lenient's single backslash before K is kept literally. Key lookups
    // ignore case and leading, trailing and doubled separators. Value names ignore case too. In
    // the duplicated Dup section only the first copy counts, so B is not found.
    const Case cases[] = {
        {"Software\\Korvath\\Common", "ForeColor", quint32(0xffff)},
        {"software\\KORVATH\\common", "forecolor", quint32(0xffff)},
        {"\\Software\\\\Korvath\\Common\\", "Path", QStringLiteral("C:\\KRV98")},
        {"Software\\Korvath\\Common", "Quote", QStringLiteral("say \"ahoj\"")},
        {"Software\\Korvath\\Common", "Binary", std::nullopt},
        {"Software\\Korvath\\Common", "AfterHex", quint32(7)},
        {"Software\\Korvath\\Common", "Multi", std::nullopt},
        {"Software\\Korvath\\Common", "", QStringLiteral("default")},
        {"Software\\Korvath\\Common", "Removed", std::nullopt},
        {"Software\\Korvath\\Common", "TooLong", std::nullopt},
        {"Software\\Korvath\\Common", "NotHex", std::nullopt},
        {"Software\\Korvath\\Common", "Unclosed", std::nullopt},
        {"Software\\Korvath\\Common", "Lenient", QStringLiteral("C:\\KRV98")},
        {"Software\\Korvath\\Common", "Missing", std::nullopt},
        {"Software\\Korvath\\Common", "Machine", std::nullopt},
        {"Software\\Korvath\\OrnatVoice", "Voice", QStringLiteral("Žofie")},
        {"Software\\Gone", "Orphan", std::nullopt},
        {"Software\\Korvath\\Dup", "A", QStringLiteral("first")},
        {"Software\\Korvath\\Dup", "B", std::nullopt},
        {"Software\\Korvath\\Missing", "Path", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.name);
        EXPECT_EQ(registry.read(QString::fromUtf8(c.key), QString::fromUtf8(c.name)), c.expected);
    }

    // keyExists ignores case and is true for a key that has only subkeys. It matches whole path
    // components, so a truncated last component is false. A key that appears only in a [-...]
    // section does not exist.
    EXPECT_TRUE(registry.keyExists(QStringLiteral("SOFTWARE\\korvath\\ornatvoice")));
    EXPECT_TRUE(registry.keyExists(QStringLiteral("Software\\Korvath")));  // a subkey is there
    EXPECT_FALSE(registry.keyExists(QStringLiteral("Software\\Korv")));
    EXPECT_FALSE(registry.keyExists(QStringLiteral("Software\\Gone")));
    EXPECT_FALSE(registry.keyExists(QStringLiteral("Software\\Korvath\\Missing")));
}

// With no file, read and keyExists find nothing, and deleting reports success without creating a
// file.
TEST_F(RegistryTest, MissingOrUnreadableFileReadsNothing) {
    EXPECT_EQ(registry.read(kCommon, QStringLiteral("ForeColor")), std::nullopt);
    EXPECT_FALSE(registry.keyExists(kCommon));
    EXPECT_TRUE(registry.deleteValue(kCommon, QStringLiteral("ForeColor")));
    EXPECT_FALSE(QFileInfo::exists(path));

    // A folder where the file should be: nothing read, nothing written over it.
    ASSERT_TRUE(QDir().mkpath(path));
    // With a directory at the path, reads find nothing, while writes and deletes fail and leave
    // the directory in place.
    EXPECT_EQ(registry.read(kCommon, QStringLiteral("ForeColor")), std::nullopt);
    EXPECT_FALSE(registry.writeDword(kCommon, QStringLiteral("ForeColor"), 1));
    EXPECT_FALSE(registry.deleteValue(kCommon, QStringLiteral("ForeColor")));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// Each edit must change only the lines of that value and keep every other byte.
TEST_F(RegistryTest, EditsKeepEveryOtherByte) {
    // The same key appears under both roots, so every edit must land in the HKEY_CURRENT_USER
    // section only. The multi-line hex value and the trailing comment test how continuation lines
    // and file ends are handled.
    const QByteArray original =
        "Windows Registry Editor Version 5.00\n"
        "\n"
        "; keep me\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Korvath\\Common]\n"
        "\"ForeColor\"=dword:00000001\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\n"
        "\"ForeColor\"=dword:00000001\n"
        "\"Binary\"=hex:01,\\\n"
        "  02\n"
        "\n"
        "; trailing comment\n";
    struct Case {
        const char* what;
        std::function<bool(Registry&)> edit;
        QByteArray from;
        QByteArray to;
    };
    // Each case names the only byte change: the expected file is original with from replaced by
    // to. A replaced line takes the name as the caller spelled it, here lowercase. A new value
    // goes after the key's last line, continuation lines included. A new key is appended after one
    // blank line. An empty from means the file must stay byte-identical.
    const Case cases[] = {
        {"replace",
         [](Registry& r) { return r.writeDword(kCommon, QStringLiteral("forecolor"), 0x10); },
         "USER\\Software\\Korvath\\Common]\n\"ForeColor\"=dword:00000001\n",
         "USER\\Software\\Korvath\\Common]\n\"forecolor\"=dword:00000010\n"},
        {"add after the key's last value",
         [](Registry& r) { return r.writeString(kCommon, QStringLiteral("Path"), "x"); }, "  02\n",
         "  02\n\"Path\"=\"x\"\n"},
        {"replace a value with continuation lines",
         [](Registry& r) { return r.writeString(kCommon, QStringLiteral("Binary"), "s"); },
         "\"Binary\"=hex:01,\\\n  02\n", "\"Binary\"=\"s\"\n"},
        {"add a key", [](Registry& r) { return r.writeDword(kVoice, QStringLiteral("Rate"), 5); },
         "; trailing comment\n",
         "; trailing comment\n\n[HKEY_CURRENT_USER\\Software\\Korvath\\OrnatVoice]\n"
         "\"Rate\"=dword:00000005\n"},
        {"delete", [](Registry& r) { return r.deleteValue(kCommon, QStringLiteral("FORECOLOR")); },
         "USER\\Software\\Korvath\\Common]\n\"ForeColor\"=dword:00000001\n",
         "USER\\Software\\Korvath\\Common]\n"},
        {"delete a value with continuation lines",
         [](Registry& r) { return r.deleteValue(kCommon, QStringLiteral("Binary")); },
         "\"Binary\"=hex:01,\\\n  02\n", ""},
        {"delete a missing value",
         [](Registry& r) { return r.deleteValue(kCommon, QStringLiteral("Missing")); }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is reset before every case while the same registry object is reused. Each edit
        // must therefore work from the bytes now on disk.
        writeAllBytes(path, original);
        ASSERT_TRUE(c.edit(registry));
        QByteArray expected = original;
        if (!c.from.isEmpty()) {
            expected.replace(c.from, c.to);
        }
        EXPECT_EQ(readAllBytes(path), expected);
        EXPECT_FALSE(QFileInfo::exists(bakPath));
    }
}

// The file starts with the older REGEDIT4 header. The key section appears twice, and Path appears
// twice within the first section.
TEST_F(RegistryTest, FirstOfDuplicateKeysAndValuesIsUsed) {
    writeAllBytes(path,
                  "REGEDIT4\n"
                  "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\n"
                  "\"Path\"=\"one\"\n"
                  "\"Path\"=\"two\"\n"
                  "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\n"
                  "\"Path\"=\"three\"\n"
                  "\"Help\"=\"h\"\n");
    EXPECT_EQ(registry.read(kCommon, QStringLiteral("Path")), RegistryValue(QStringLiteral("one")));

    // Help exists only in the second section, yet the expected bytes show the write adding a Help
    // line to the first section instead.
    ASSERT_TRUE(registry.writeString(kCommon, QStringLiteral("Help"), QStringLiteral("new")));
    ASSERT_TRUE(registry.writeString(kCommon, QStringLiteral("Path"), QStringLiteral("uno")));
    EXPECT_EQ(registry.read(kCommon, QStringLiteral("Help")), RegistryValue(QStringLiteral("new")));

    // Deleting removes every copy in the key, so the value is really gone.
    ASSERT_TRUE(registry.deleteValue(kCommon, QStringLiteral("Path")));
    EXPECT_EQ(registry.read(kCommon, QStringLiteral("Path")), std::nullopt);
    // The second section is untouched by every edit and ignored by read. That is why its Path line
    // remains on disk while Path reads as missing.
    EXPECT_EQ(readAllBytes(path),
              "REGEDIT4\n"
              "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\n"
              "\"Help\"=\"new\"\n"
              "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\n"
              "\"Path\"=\"three\"\n"
              "\"Help\"=\"h\"\n");
}

// A UTF-16LE file with a BOM and CRLF endings is read correctly and stays UTF-16LE with a BOM and
// CRLF after edits. Rate goes after Voice, ahead of the blank line. Because the file already ended
// with a blank line, the new key follows it directly without adding a second one.
TEST_F(RegistryTest, Utf16FileWithCrLfStaysUtf16WithCrLf) {
    const QString before = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Korvath\\OrnatVoice]\r\n"
        "\"Voice\"=\"Žofie\"\r\n"
        "\r\n");
    writeAllBytes(path, utf16LeWithBom(before));
    EXPECT_EQ(registry.read(kVoice, QStringLiteral("Voice")),
              RegistryValue(QStringLiteral("Žofie")));

    ASSERT_TRUE(registry.writeString(kVoice, QStringLiteral("Voice"), QStringLiteral("Kateřina")));
    ASSERT_TRUE(registry.writeDword(kVoice, QStringLiteral("Rate"), 5));
    ASSERT_TRUE(registry.writeDword(kCommon, QStringLiteral("ForeColor"), 0xffff));

    EXPECT_EQ(readAllBytes(path),
              utf16LeWithBom(QStringLiteral("Windows Registry Editor Version 5.00\r\n"
                                            "\r\n"
                                            "[HKEY_CURRENT_USER\\Software\\Korvath\\OrnatVoice]\r\n"
                                            "\"Voice\"=\"Kateřina\"\r\n"
                                            "\"Rate\"=dword:00000005\r\n"
                                            "\r\n"
                                            "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\r\n"
                                            "\"ForeColor\"=dword:0000ffff\r\n")));
}

// A Windows-1250 file is read in that code page, and an edit writes it back in the same code page.
TEST_F(RegistryTest, AnsiFileStaysWindows1250) {
    const QString text = QStringLiteral(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvath\\OrnatVoice]\r\n"
        "\"Voice\"=\"Žofie\"\r\n");
    writeAllBytes(path, windows1250(text));
    EXPECT_EQ(registry.read(kVoice, QStringLiteral("Voice")),
              RegistryValue(QStringLiteral("Žofie")));

    ASSERT_TRUE(registry.writeString(kVoice, QStringLiteral("Voice"), QStringLiteral("Kateřina")));
    QString expected = text;
    expected.replace(QStringLiteral("Žofie"), QStringLiteral("Kateřina"));
    EXPECT_EQ(readAllBytes(path), windows1250(expected));

    // A character the code page cannot hold turns the file into UTF-8; nothing is lost.
    ASSERT_TRUE(registry.writeString(kVoice, QStringLiteral("Other"), QStringLiteral("日本")));
    expected += QStringLiteral("\"Other\"=\"日本\"\r\n");
    // After the switch, the whole file is UTF-8 with CRLF endings kept, and earlier values still
    // read the same.
    EXPECT_EQ(readAllBytes(path), expected.toUtf8());
    EXPECT_EQ(registry.read(kVoice, QStringLiteral("Voice")),
              RegistryValue(QStringLiteral("Kateřina")));
}

// An edit must never change how the rest of the file reads. Windows-1250 is recognised by
// bytes that are invalid in UTF-8: when an edit removes the last of them, the file must not
// be read back as UTF-8 with its other accented letters turned into something else.
TEST_F(RegistryTest, EditLeavesEveryOtherValueAsItWas) {
    // Nick's letters encode to bytes that are invalid UTF-8, while Mood's are valid UTF-8 with
    // another meaning. Only Nick's bytes mark the file as Windows-1250.
    const QString text = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\r\n"
        "\"Nick\"=\"Dvořák\"\r\n"
        "\"Mood\"=\"ÚŽAS\"\r\n"
        "\"Count\"=dword:00000007\r\n"
        "; ÚŽAS in a comment\r\n");
    // "ÚŽ" in Windows-1250 is 0xDA 0x8E, a valid UTF-8 sequence ("ڎ").
    const QByteArray ansi = windows1250(text);
    ASSERT_TRUE(
        ansi.contains("\"Mood\"=\"\xDA\x8E"
                      "AS\""));
    // Other and Unassigned are absent from most files, so they read as nullopt unless a case adds
    // them.
    const QStringList names{QStringLiteral("Nick"), QStringLiteral("Mood"), QStringLiteral("Count"),
                            QStringLiteral("Other"), QStringLiteral("Unassigned")};
    struct Case {
        const char* what;
        QByteArray file;
        std::function<bool(Registry&)> edit;
        QString name;                          // the value the edit changes
        std::optional<RegistryValue> written;  // what it reads afterwards
    };
    const auto writeNick = [](Registry& r) {
        return r.writeString(kCommon, QStringLiteral("Nick"), QStringLiteral("Dvorak"));
    };
    // Every case but the last starts from the Windows-1250 bytes. The last starts from the same
    // text in UTF-8, where no re-encoding can occur.
    const Case cases[] = {
        {"Windows-1250, the only non-UTF-8 bytes overwritten", ansi, writeNick,
         QStringLiteral("Nick"), QStringLiteral("Dvorak")},
        {"Windows-1250, the only non-UTF-8 bytes deleted", ansi,
         [](Registry& r) { return r.deleteValue(kCommon, QStringLiteral("Nick")); },
         QStringLiteral("Nick"), std::nullopt},
        {"Windows-1250, a character it cannot hold", ansi,
         [](Registry& r) {
             return r.writeString(kCommon, QStringLiteral("Other"), QStringLiteral("日本 ÚŽAS"));
         },
         QStringLiteral("Other"), QStringLiteral("日本 ÚŽAS")},
        // 0x81 has no character in Windows-1250, yet it must survive the change to UTF-8.
        {"Windows-1250 with an unassigned byte", ansi + "\"Unassigned\"=\"\xC2\x81\"\r\n",
         writeNick, QStringLiteral("Nick"), QStringLiteral("Dvorak")},
        {"UTF-8", text.toUtf8(), writeNick, QStringLiteral("Nick"), QStringLiteral("Dvorak")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAllBytes(path, c.file);
        // This confirms that the starting file decodes as intended before any edit is made.
        ASSERT_EQ(registry.read(kCommon, QStringLiteral("Mood")),
                  RegistryValue(QStringLiteral("ÚŽAS")));
        // Expected reads come from the unedited file, and only the edited name is overridden. Any
        // change in another value therefore fails the case.
        std::map<QString, std::optional<RegistryValue>> expected;
        for (const QString& name : names) {
            expected[name] = registry.read(kCommon, name);
        }
        expected[c.name] = c.written;

        ASSERT_TRUE(c.edit(registry));
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(registry.read(kCommon, name), expected[name]);
        }
        // None of these files is unparseable, so no backup may appear.
        EXPECT_FALSE(QFileInfo::exists(bakPath));
    }
}

// Files that are damaged or not registry files at all: reading never fails, a write
// changes only that value's line, and an unparseable file is first copied to FILE.bak.
TEST_F(RegistryTest, AwkwardFilesLoseNothing) {
    // Each case names the file's bytes before and after writing dword 2 to ForeColor.
    const QByteArray header = "Windows Registry Editor Version 5.00\n\n";
    const QByteArray key = "[HKEY_CURRENT_USER\\Software\\Korvath\\Common]\n";
    const QByteArray oldValue = "\"ForeColor\"=dword:00000001";
    const QByteArray newValue = "\"ForeColor\"=dword:00000002";
    QByteArray allBytes;
    // Holds each byte value once, so the garbage file contains NUL, CR, LF, brackets and quotes in
    // no registry order.
    for (int i = 0; i < 256; ++i) {
        allBytes += char(i);
    }
    const QByteArray nulLine("\0\0\x01garbage\n", 11);
    const QByteArray hugeLine = QByteArray(10 * 1024 * 1024, 'x') + "\n";
    // readBefore defaults to the dword 1 stored in oldValue. unparseable says whether a FILE.bak
    // holding the original bytes must appear.
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after;
        bool unparseable;
        std::optional<RegistryValue> readBefore = quint32(1);
    };
    // A missing header or final newline is tolerated without a backup. When a value is added to a
    // file lacking a final newline, a newline is inserted first. NUL bytes, a 10 MB line, binary
    // garbage and UTF-16 cut after an odd byte count as unparseable and are backed up. Even so, a
    // matching value line is replaced in place, or a new section is appended after two newlines.
    const Case cases[] = {
        {"missing header", key + oldValue + "\n", key + newValue + "\n", false},
        {"no final newline", header + key + oldValue, header + key + newValue, false},
        {"no final newline, value added", header + key + "\"Path\"=\"p\"",
         header + key + "\"Path\"=\"p\"\n" + newValue, false, std::nullopt},
        {"NUL bytes", header + key + nulLine + oldValue + "\n",
         header + key + nulLine + newValue + "\n", true},
        {"10 MB line", header + key + hugeLine + oldValue + "\n",
         header + key + hugeLine + newValue + "\n", true},
        {"binary garbage", allBytes + allBytes,
         allBytes + allBytes + "\n\n" + key + newValue + "\n", true, std::nullopt},
        {"UTF-16 cut after an odd byte",
         QByteArray("\xFF\xFE"
                    "A\0B",
                    5),
         QByteArray("\xFF\xFE"
                    "A\0B\0",
                    6) +
             utf16LeWithBom(QString::fromLatin1("\n\n" + key + newValue + "\n")).mid(2),
         true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the backup first ensures each case starts without one, which the
        // backup-existence check needs.
        QFile::remove(bakPath);
        writeAllBytes(path, c.before);
        EXPECT_EQ(registry.read(kCommon, QStringLiteral("ForeColor")), c.readBefore);
        ASSERT_TRUE(registry.writeDword(kCommon, QStringLiteral("ForeColor"), 2));
        EXPECT_EQ(readAllBytes(path), c.after);
        EXPECT_EQ(registry.read(kCommon, QStringLiteral("ForeColor")), RegistryValue(quint32(2)));
        EXPECT_EQ(QFileInfo::exists(bakPath), c.unparseable);
        if (c.unparseable) {
            EXPECT_EQ(readAllBytes(bakPath), c.before);
        }
    }
}

// An existing FILE.bak is replaced, not kept. The first write backs up the garbage. The rewritten
// file still starts with that garbage and so stays unparseable, which makes the second write back
// up the first write's result.
TEST_F(RegistryTest, BackupIsRenewedOnEveryRewriteOfAnUnparseableFile) {
    const QByteArray garbage = "\x01\x02 not a registry file\n";
    writeAllBytes(path, garbage);
    writeAllBytes(bakPath, "an older backup");

    ASSERT_TRUE(registry.writeDword(kCommon, QStringLiteral("ForeColor"), 1));
    EXPECT_EQ(readAllBytes(bakPath), garbage);

    const QByteArray afterFirst = readAllBytes(path);
    ASSERT_TRUE(registry.writeDword(kCommon, QStringLiteral("ForeColor"), 2));
    EXPECT_EQ(readAllBytes(bakPath), afterFirst);
    EXPECT_TRUE(readAllBytes(path).startsWith(garbage));
}

// Both a parseable file and an unparseable one are tried, the second being a case that would
// normally also produce a backup.
TEST_F(RegistryTest, InterruptedSaveLeavesOldFileIntact) {
    for (const QByteArray& before :
         {QByteArray(
              "REGEDIT4\n\n[HKCU\\Software\\Korvath\\Common]\n\"ForeColor\"=dword:00000001\n"),
          QByteArray(
              "garbage\n[HKCU\\Software\\Korvath\\Common]\n\"ForeColor\"=dword:00000001\n")}) {
        SCOPED_TRACE(before.toStdString());
        writeAllBytes(path, before);
        {
            // While this object lives, the test expects every edit to report failure.
            InterruptedSaves interrupted;
            EXPECT_FALSE(registry.writeDword(kCommon, QStringLiteral("ForeColor"), 2));
            EXPECT_FALSE(
                registry.writeString(kVoice, QStringLiteral("Voice"), QStringLiteral("v")));
            EXPECT_FALSE(registry.deleteValue(kCommon, QStringLiteral("ForeColor")));
        }
        // Afterwards the file keeps its old bytes and value, and the folder holds no temporary or
        // .bak file.
        EXPECT_EQ(readAllBytes(path), before);
        EXPECT_EQ(registry.read(kCommon, QStringLiteral("ForeColor")), RegistryValue(quint32(1)));
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
                  QStringList{QStringLiteral("registry.reg")});
    }
}

// Each CR and each LF in a value becomes a space, so a CRLF becomes two spaces and the text cannot
// start a fake section.
TEST_F(RegistryTest, LineBreaksCannotSplitALine) {
    ASSERT_TRUE(registry.writeString(kCommon, QStringLiteral("Path"),
                                     QStringLiteral("a\r\nb\nc\r[HKCU\\X]")));
    EXPECT_EQ(registry.read(kCommon, QStringLiteral("Path")),
              RegistryValue(QStringLiteral("a  b c [HKCU\\X]")));
    EXPECT_FALSE(registry.keyExists(QStringLiteral("X")));

    const QByteArray before = readAllBytes(path);
    // A name or key path containing a line break is rejected, and the file is left unchanged.
    EXPECT_FALSE(registry.writeString(kCommon, QStringLiteral("Bad\nName"), QStringLiteral("v")));
    EXPECT_FALSE(registry.writeDword(QStringLiteral("Software\r\nX"), QStringLiteral("V"), 1));
    EXPECT_EQ(readAllBytes(path), before);
}

// The path uses XDG_CONFIG_HOME when it is set and non-empty, and HOME/.config otherwise. An empty
// value and an unset variable are treated alike.
TEST(RegistryPathTest, DefaultFilePathFollowsXdgConfigHome) {
    TempConfigHome home;
    EXPECT_EQ(Registry::defaultFilePath(), home.path() + QStringLiteral("/Korvath/registry.reg"));

    const QString fallback = QDir::homePath() + QStringLiteral("/.config/Korvath/registry.reg");
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(Registry::defaultFilePath(), fallback);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry::defaultFilePath(), fallback);
}  // TempConfigHome restores the variable

}  // namespace
