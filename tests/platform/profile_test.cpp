/*
 * Tests the INI-style profile reader and writer against files written byte by byte in a temporary
 * config home. Reads follow fixed rules for trimming, letter case, quotes, duplicate sections,
 * buffer sizes and integer parsing. Writes must change only the line they touch, keep the file's
 * line-break style and encoding, and refuse unusable names. They must also save nothing when
 * nothing changes, and leave the old file and no stray files when a save fails. Damaged files with
 * garbage or huge values must still give their other keys intact.
 */
#include "platform/profile.h"

#include "platform/atomic_file.h"
#include "support/temp_config_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <limits>
#include <string_view>
#include "support/encoded_text.h"

namespace profile = platform::profile;
using namespace std::string_view_literals;

namespace {

// Bytes from a literal that may hold NUL bytes ("..."sv).
QByteArray raw(std::string_view bytes) {
    // The length comes from the view rather than from a terminating NUL, so embedded NUL bytes are
    // kept.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

class ProfileTest : public ::testing::Test {
  protected:
    // Hidden and system entries are listed too, so a temporary file left by a failed save would
    // show up.
    QStringList folderListing() const {
        return QDir(home.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    TempConfigHome home;
    // Declared after home because members are initialised in declaration order and this
    // initialiser calls home.
    const QString path = home.filePath("dovrell.ini");
};

// --- Reading -----------------------------------------------------------------------

TEST_F(ProfileTest, ReadsStringsByTheWindowsRules) {
    writeAllBytes(path,
                  "Orphan=before any section\n"
                  "; Name=in a comment\n"
                  "[General]\n"
                  "Name=first\n"
                  "NAME=second\n"
                  "\t Spaced Key \t=  spaced value \t\n"
                  "Quoted=\"  inner  \"\n"
                  "Single='x'\n"
                  "Mixed=\"x'\n"
                  "OneQuote=\"\n"
                  "Empty=\n"
                  ";Commented=yes\n"
                  "  ; Indented=yes\n"
                  "NoEquals\n"
                  "[ Rss ]\n"
                  "Feed=a=b\n"
                  "[general]\n"
                  "Name=duplicate\n"
                  "Later=in the duplicate section\n");
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        int bufferSize;
        const char* expected;
    };
    // Section and key names match ignoring case and surrounding blanks. Values lose surrounding
    // blanks and one matching pair of quotes, while a lone quote or a mismatched pair stays.
    // Comments, lines without "=", keys before the first section and anything in a later duplicate
    // section are not found. A line splits at its first "=", so Feed reads "a=b".
    const Case cases[] = {
        {"General", "Name", "d", 1024, "first"},
        {"GENERAL", "name", "d", 1024, "first"},
        {" General\t", "  Name ", "d", 1024, "first"},
        {"General", "Spaced Key", "d", 1024, "spaced value"},
        {"General", "Quoted", "d", 1024, "  inner  "},
        {"General", "Single", "d", 1024, "x"},
        {"General", "Mixed", "d", 1024, "\"x'"},
        {"General", "OneQuote", "d", 1024, "\""},
        {"General", "Empty", "d", 1024, ""},
        {"General", "Commented", "d", 1024, "d"},
        {"General", ";Commented", "d", 1024, "d"},
        {"General", "Indented", "d", 1024, "d"},
        {"General", "NoEquals", "d", 1024, "d"},
        {"General", "Orphan", "d", 1024, "d"},
        {"General", "Later", "d", 1024, "d"},
        {"rss", "FEED", "d", 1024, "a=b"},
        {"Voice", "Name", "d", 1024, "d"},
        {"General", "Missing", "d", 1024, "d"},
        {"General", "Name", "d", 6, "first"},
        {"General", "Name", "d", 3, "fi"},
        {"General", "Missing", "default", 4, "def"},
        {"General", "Name", "d", 1, ""},
        {"General", "Missing", "d", 0, ""},
        {"General", "Name", "d", -5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " buffer " +
                     std::to_string(c.bufferSize));
        // The result holds at most bufferSize - 1 characters, leaving room for a NUL. So 6 fits
        // all five of "first", 3 gives "fi", and a default is cut the same way; sizes 1, 0 and
        // below give an empty string.
        EXPECT_EQ(profile::readString(path, c.section, c.key, c.defaultValue, c.bufferSize),
                  QString(c.expected));
    }
}

TEST_F(ProfileTest, AnyLineEndWorks) {
    // CR LF, lone CR, LF without a final break, and mixed breaks with blank lines between must all
    // read the same.
    const QByteArray files[] = {
        "[A]\r\nk=v\r\nz=w\r\n",
        "[A]\rk=v\rz=w\r",
        "[A]\nk=v\nz=w",
        "[A]\r\n\rk=v\n\r\nz=w",
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        writeAllBytes(path, file);
        EXPECT_EQ(profile::readString(path, "A", "k", "d"), "v");
        EXPECT_EQ(profile::readString(path, "A", "z", "d"), "w");
    }
}

TEST_F(ProfileTest, ReadsIntegersByTheWindowsRules) {
    struct Case {
        const char* line;
        qint32 expected;
    };
    // A sign and leading blanks are allowed and quotes are stripped; digits are read up to the
    // first non-digit, and no digits at all gives the default. Values wrap modulo 2^32: 4294967297
    // is 2^32 + 1 and reads as 1, and 2147483648 is 2^31, which as signed is the minimum.
    const Case cases[] = {
        {"k=42", 42},
        {"k=-7", -7},
        {"k=+3", 3},
        {"k=12abc", 12},
        {"k= 7", 7},
        {"k=\"15\"", 15},
        {"k=abc", 99},
        {"k=", 99},
        {"k=-", 99},
        {"k=+-3", 99},
        {"k=4294967297", 1},
        {"k=-2147483648", std::numeric_limits<qint32>::min()},
        {"k=2147483648", std::numeric_limits<qint32>::min()},
        {"k=99999999999999999999999", -159383553},  // 10^23 - 1 modulo 2^32, as signed
        {"other=5", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeAllBytes(path, QByteArray("[Number]\n") + c.line + "\n");
        EXPECT_EQ(profile::readInt(path, "Number", "k", 99), c.expected);
    }
}

TEST_F(ProfileTest, ReadsSectionEntriesAsTheyFitTheBuffer) {
    writeAllBytes(path, utf8("[Voice]\n"
                             "; comment\n"
                             "  Name = Eliška \n"
                             "Rate=5\n"
                             "NoEquals\n"
                             "\n"
                             "[voice]\n"
                             "Dup=1\n")
                            .toUtf8());
    // "Name = Eliška" is 13 characters and "Rate=5" 6; with their NULs and the list's
    // closing NUL they need 22.
    struct Case {
        int bufferSize;
        QStringList expected;
    };
    // Each entry needs its length plus a NUL, and the list one more NUL. At 21 the second entry
    // has 21 - 14 - 1 = 6 places, so "Rate=" and its NUL. At 16 only one place is left, holding
    // just a NUL, so the entry is dropped. At 14 the first entry is cut to 12 characters.
    const Case cases[] = {
        {1024, {utf8("Name = Eliška"), "Rate=5"}},
        {22, {utf8("Name = Eliška"), "Rate=5"}},
        {21, {utf8("Name = Eliška"), "Rate="}},
        {16, {utf8("Name = Eliška")}},
        {15, {utf8("Name = Eliška")}},
        {14, {utf8("Name = Elišk")}},
        {2, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bufferSize);
        EXPECT_EQ(profile::readSection(path, "VOICE", c.bufferSize), c.expected);
    }
    // A missing section gives an empty list.
    EXPECT_EQ(profile::readSection(path, "General"), QStringList());
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndCreatesNothing) {
    EXPECT_EQ(profile::readString(path, "General", "Name", "fallback"), "fallback");
    EXPECT_EQ(profile::readInt(path, "General", "Count", -3), -3);
    EXPECT_EQ(profile::readSection(path, "General"), QStringList());
    // Deleting from a missing file succeeds, since there is nothing to delete, and must not create
    // the file.
    EXPECT_TRUE(profile::deleteKey(path, "General", "Name"));
    EXPECT_FALSE(QFile::exists(path));
}

// --- Writing -----------------------------------------------------------------------

TEST_F(ProfileTest, WritesChangeOnlyTheirLine) {
    struct Case {
        const char* what;
        QByteArray before;
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    };
    // A replaced key keeps the file's spelling of its name but loses the blanks around name and
    // value. A new key goes after the section's last non-blank line, so blank lines before the
    // next header stay between sections. A new section follows one blank line, reusing one already
    // at the end; an empty file gets none. New lines take the file's first line break, or LF if
    // the file uses lone CRs.
    const Case cases[] = {
        {"replaces the key, spelled as in the file",
         "; top\n[General]\nA=1\n  name = old  \nB=2\n\n[Voice]\nName=v\n", "General", "NAME",
         "new", "; top\n[General]\nA=1\nname=new\nB=2\n\n[Voice]\nName=v\n"},
        {"adds a key before the blank lines ahead of the next section",
         "[General]\nA=1\n\n\n[Voice]\nX=2\n", "General", "B", "2",
         "[General]\nA=1\nB=2\n\n\n[Voice]\nX=2\n"},
        {"adds a key after a trailing comment and garbage",
         "[General]\nA=1\n; end\n\x01junk\n\n[Voice]\n", "General", "B", "2",
         "[General]\nA=1\n; end\n\x01junk\nB=2\n\n[Voice]\n"},
        {"adds a key to a lone header", "[General]", "General", "A", "1", "[General]\nA=1\n"},
        {"adds a key after a last line without line end", "[General]\nA=1", "General", "B", "2",
         "[General]\nA=1\nB=2\n"},
        {"appends a section", "[General]\nA=1\n", "Rss", "Feed", "x",
         "[General]\nA=1\n\n[Rss]\nFeed=x\n"},
        {"appends a section after a last line without line end", "[General]\nA=1", "Rss", "Feed",
         "x", "[General]\nA=1\n\n[Rss]\nFeed=x\n"},
        {"appends a section after an existing blank line", "[General]\nA=1\n\n", "Rss", "Feed", "x",
         "[General]\nA=1\n\n[Rss]\nFeed=x\n"},
        {"fills an empty file", "", " Rss ", " Feed ", "x", "[Rss]\nFeed=x\n"},
        {"keeps CR LF", "[General]\r\nA=1\r\n\r\n[Voice]\r\n", "General", "B", "2",
         "[General]\r\nA=1\r\nB=2\r\n\r\n[Voice]\r\n"},
        {"keeps CR LF for a new section", "[General]\r\nA=1", "Rss", "Feed", "x",
         "[General]\r\nA=1\r\n\r\n[Rss]\r\nFeed=x\r\n"},
        {"the first line break sets the style", "[General]\nA=1\r\nB=2\r\n", "General", "C", "3",
         "[General]\nA=1\r\nB=2\r\nC=3\n"},
        {"lone CR files get LF", "[General]\rA=1\r", "General", "B", "2", "[General]\rA=1\rB=2\n"},
        {"adds to the first of duplicate sections", "[Voice]\nRate=1\n[VOICE]\nRate=2\nPitch=3\n",
         "Voice", "Pitch", "5", "[Voice]\nRate=1\nPitch=5\n[VOICE]\nRate=2\nPitch=3\n"},
        {"replaces in the first of duplicate sections", "[Voice]\nRate=1\n[VOICE]\nRate=2\n",
         "voice", "RATE", "9", "[Voice]\nRate=9\n[VOICE]\nRate=2\n"},
        {"replaces the first of duplicate keys", "[A]\nk=1\nK=2\n", "A", "k", "3",
         "[A]\nk=3\nK=2\n"},
        {"a key before any section is not the section's", "k=orphan\n[A]\n", "A", "k", "v",
         "k=orphan\n[A]\nk=v\n"},
        {"a commented key is not replaced", "[A]\n;k=old\n", "A", "k", "v", "[A]\n;k=old\nk=v\n"},
        {"line breaks in a value become spaces", "[A]\nk=1\n", "A", "k", "x\r\n[Evil]\ny=1",
         "[A]\nk=x  [Evil] y=1\n"},
        {"UTF-8 stays UTF-8", "[A]\nk=1\n", "A", "k", "Eliška", "[A]\nk=Eli\xC5\xA1ka\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAllBytes(path, c.before);
        EXPECT_TRUE(profile::writeString(path, c.section, c.key, utf8(c.value)));
        EXPECT_EQ(readAllBytes(path), c.after);
    }
    // The CR and LF in the injected value became spaces, so no Evil section may exist.
    EXPECT_EQ(profile::readString(path, "Evil", "y", "none"), "none");
}

TEST_F(ProfileTest, CreatesAMissingFileButNotItsFolder) {
    EXPECT_TRUE(profile::writeString(path, "Voice", "Name", utf8("Eliška")));
    EXPECT_EQ(readAllBytes(path), "[Voice]\nName=Eli\xC5\xA1ka\n");

    const QString inMissingFolder = home.filePath("Missing/dovrell.ini");
    // The missing folder is not created, so the write fails and leaves nothing behind.
    EXPECT_FALSE(profile::writeString(inMissingFolder, "Voice", "Name", "x"));
    EXPECT_FALSE(QDir(home.filePath("Missing")).exists());
}

TEST_F(ProfileTest, UnusableNamesAreRefusedAndTheFileKept) {
    const QByteArray before = "[A]\nk=1\n";
    writeAllBytes(path, before);
    // Refused: blank section names, and sections holding ']' or a line break. Also refused: blank
    // keys, keys holding '=' or a line break, and keys starting with '[' or ';' even after blanks.
    // Each name is tried on the existing file and on a new one.
    const std::pair<const char*, const char*> names[] = {
        {"", "k"},    {" \t", "k"}, {"A]B", "k"}, {"A\nB", "k"}, {"A\rB", "k"},
        {"A", ""},    {"A", "  "},  {"A", "k=v"}, {"A", "k\nz"}, {"A", "k\rz"},
        {"A", "[k]"}, {"A", ";k"},  {"A", " ;k"},
    };
    for (const auto& [section, key] : names) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_FALSE(profile::writeString(path, section, key, "v"));
        EXPECT_FALSE(profile::writeString(home.filePath("new.ini"), section, key, "v"));
    }
    EXPECT_EQ(readAllBytes(path), before);
    // No refused write may have created new.ini.
    EXPECT_EQ(folderListing(), QStringList{"dovrell.ini"});
}

TEST_F(ProfileTest, AnUnchangedFileIsNotSaved) {
    const QByteArray before = "[A]\r\nk=v\r\n";
    writeAllBytes(path, before);
    // While this lives, saves fail (as the next test shows), so true here means no save was
    // needed.
    const InterruptedSaves interrupted;
    EXPECT_TRUE(profile::writeString(path, "A", "k", "v"));
    // Trimmed, case-insensitive names find the same line holding the same value, which is no
    // change either.
    EXPECT_TRUE(profile::writeString(path, " a ", "K", "v"));
    EXPECT_FALSE(profile::writeString(path, "A", "k", "w"));  // a real change does try
    EXPECT_EQ(readAllBytes(path), before);
}

TEST_F(ProfileTest, AnInterruptedSaveKeepsTheOldFile) {
    const QByteArray before = "[A]\nk=1\n";
    writeAllBytes(path, before);
    {
        // A changed key, a new section, a delete and a new file all try to save, and each must
        // fail.
        const InterruptedSaves interrupted;
        EXPECT_FALSE(profile::writeString(path, "A", "k", "2"));
        EXPECT_FALSE(profile::writeString(path, "B", "k", "2"));
        EXPECT_FALSE(profile::deleteKey(path, "A", "k"));
        EXPECT_FALSE(profile::writeString(home.filePath("new.ini"), "A", "k", "2"));
    }
    EXPECT_EQ(readAllBytes(path), before);
    // No temporary file or new.ini remains.
    EXPECT_EQ(folderListing(), QStringList{"dovrell.ini"});
}

TEST_F(ProfileTest, UnreadablePathsFailWithoutHarm) {
    ASSERT_TRUE(QDir(home.path()).mkdir("dovrell.ini"));  // a folder where the file should be
    // A folder at the path reads as a missing file, and writes and deletes fail.
    EXPECT_EQ(profile::readString(path, "A", "k", "d"), "d");
    EXPECT_FALSE(profile::writeString(path, "A", "k", "v"));
    EXPECT_FALSE(profile::deleteKey(path, "A", "k"));

    // Too large to be a settings file: refused rather than read into memory.
    const QString huge = home.filePath("huge.ini");
    writeAllBytes(huge, "[A]\nk=1\n");
    QFile file(huge);
    // 65 MiB made by resizing; reading gives the default and writing fails.
    const qint64 size = qint64{65} * 1024 * 1024;
    ASSERT_TRUE(file.resize(size));  // sparse: quick to make
    EXPECT_EQ(profile::readString(huge, "A", "k", "d"), "d");
    EXPECT_FALSE(profile::writeString(huge, "A", "k", "2"));
    // The failed write must neither truncate nor rewrite the file.
    EXPECT_EQ(QFileInfo(huge).size(), size);
}

TEST_F(ProfileTest, DeletesOnlyTheFirstMatchingKeyLine) {
    struct Case {
        const char* what;
        QByteArray before;
        const char* section;
        const char* key;
        QByteArray after;
    };
    // Keys match ignoring case and blanks, so "  K = 2" is the first k and is removed, while k=3
    // and the k in [a] stay. Deleting a last line without a line end leaves the break before it in
    // place.
    const Case cases[] = {
        {"first key of the first section", "[A]\nx=1\n  K = 2\nk=3\n[a]\nk=4\n", "a", "k",
         "[A]\nx=1\nk=3\n[a]\nk=4\n"},
        {"last line without line end", "[A]\r\nx=1\r\nk=2", "A", "k", "[A]\r\nx=1\r\n"},
        {"missing key", "[A]\nx=1\n", "A", "k", "[A]\nx=1\n"},
        {"missing section", "[A]\nk=1\n", "B", "k", "[A]\nk=1\n"},
        {"commented key", "[A]\n;k=1\n", "A", "k", "[A]\n;k=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAllBytes(path, c.before);
        // Cases that change nothing run with saves failing.
        if (c.after == c.before) {
            const InterruptedSaves interrupted;  // true now means nothing was saved
            EXPECT_TRUE(profile::deleteKey(path, c.section, c.key));
        } else {
            EXPECT_TRUE(profile::deleteKey(path, c.section, c.key));
        }
        EXPECT_EQ(readAllBytes(path), c.after);
    }
}

// --- Encodings ---------------------------------------------------------------------

TEST_F(ProfileTest, AWindows1250FileStaysWindows1250) {
    // The file holds a byte that isn't valid UTF-8 and reads as Windows-1250. The new line must be
    // encoded the same way with the file's CR LF, and every key must read back unchanged.
    const QByteArray before = "[Voice]\r\nName=Eli\x9Aka\r\n";
    writeAllBytes(path, before);
    EXPECT_EQ(profile::readString(path, "Voice", "Name", "d"), utf8("Eliška"));

    EXPECT_TRUE(profile::writeString(path, "Voice", "Rate", utf8("Žluť")));
    EXPECT_EQ(readAllBytes(path), before + "Rate=\x8Elu\x9D\r\n");
    EXPECT_EQ(profile::readString(path, "Voice", "Rate", "d"), utf8("Žluť"));
    EXPECT_EQ(profile::readString(path, "Voice", "Name", "d"), utf8("Eliška"));
}

TEST_F(ProfileTest, ACharacterWindows1250LacksTurnsTheFileIntoUtf8) {
    // "; žluťoučký kůň" in Windows-1250.
    writeAllBytes(path, "[Voice]\r\nName=Eli\x9Aka\r\n; \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n");
    // The new text can't be written in Windows-1250, so the whole file, comment included, is
    // rewritten as UTF-8 and reads the same.
    EXPECT_TRUE(profile::writeString(path, "Voice", "Text", utf8("漢字")));
    EXPECT_EQ(readAllBytes(path),
              utf8("[Voice]\r\nName=Eliška\r\n; žluťoučký kůň\r\nText=漢字\r\n").toUtf8());
    EXPECT_EQ(profile::readString(path, "Voice", "Name", "d"), utf8("Eliška"));
    EXPECT_EQ(profile::readString(path, "Voice", "Text", "d"), utf8("漢字"));
}

TEST_F(ProfileTest, AWindows1250FileIsNotLeftLookingLikeUtf8) {
    // Read as Windows-1250, A is "Ă©"; the same bytes as UTF-8 would be "é". Once the
    // line holding the only non-UTF-8 byte is gone, the file must still read the same.
    const QByteArray before = "[Voice]\nA=\xC3\xA9\nName=\x9A\n";
    writeAllBytes(path, before);
    ASSERT_EQ(profile::readString(path, "Voice", "A", "d"), utf8("Ă©"));

    EXPECT_TRUE(profile::writeString(path, "Voice", "Name", "x"));
    EXPECT_EQ(profile::readString(path, "Voice", "A", "d"), utf8("Ă©"));
    EXPECT_EQ(profile::readString(path, "Voice", "Name", "d"), "x");

    // Deleting the line instead of overwriting it must keep A's reading too.
    writeAllBytes(path, before);
    EXPECT_TRUE(profile::deleteKey(path, "Voice", "Name"));
    EXPECT_EQ(profile::readString(path, "Voice", "A", "d"), utf8("Ă©"));
}

TEST_F(ProfileTest, ByteOrderMarksAreKept) {
    // The UTF-8 BOM stays in front and the new key is written in UTF-8.
    writeAllBytes(path, "\xEF\xBB\xBF[A]\nk=1\n");
    EXPECT_TRUE(profile::writeString(path, "A", "j", utf8("ł")));
    EXPECT_EQ(readAllBytes(path), "\xEF\xBB\xBF[A]\nk=1\nj=\xC5\x82\n");

    // A UTF-16LE file with a BOM is read as UTF-16LE and written back in it with CR LF, for both a
    // new key and a new section.
    writeAllBytes(path, utf16LeWithBom(utf8("[A]\r\nk=Eliška\r\n")));
    EXPECT_EQ(profile::readString(path, "A", "k", "d"), utf8("Eliška"));
    EXPECT_TRUE(profile::writeString(path, "A", "j", utf8("漢")));
    EXPECT_TRUE(profile::writeString(path, "B", "n", "1"));
    EXPECT_EQ(readAllBytes(path),
              utf16LeWithBom(utf8("[A]\r\nk=Eliška\r\nj=漢\r\n\r\n[B]\r\nn=1\r\n")));

    // A stray odd byte at the end must not shift the lines added after it.
    writeAllBytes(path, utf16LeWithBom("[A]\nk=1") + "x");
    EXPECT_TRUE(profile::writeString(path, "A", "j", "2"));
    EXPECT_EQ(profile::readString(path, "A", "j", "d"), "2");
    // The existing key must still read correctly after the stray byte.
    EXPECT_EQ(profile::readInt(path, "A", "k", 0), 1);
}

// --- Damaged files -----------------------------------------------------------------

TEST_F(ProfileTest, GarbageAndAHugeValueDoNotDisturbTheOtherKeys) {
    const QByteArray big(10 * 1024 * 1024, 'x');
    // Garbage before any section, a NUL key, a broken header and bytes above 0x7F surround the
    // real keys, and the file ends without a line end.
    const QByteArray before = raw("\x00\x01 junk \xFF\n[General]\nBig="sv) + big +
                              raw("\nA=1\n\x00\x00=\x01\x02\n[\xFF broken\nB=2\n\x80\x81\x9F\n"
                                  "[GENERAL]\nC=dup\n[Voice]\nRate=7"sv);
    writeAllBytes(path, before);

    // The 10 MiB value is cut to 1023 characters, as by the buffer rule above.
    EXPECT_EQ(profile::readString(path, "General", "Big", "d"), QString(1023, u'x'));
    EXPECT_EQ(profile::readString(path, "General", "A", "d"), "1");
    // The broken header is not a section, so B still belongs to General.
    EXPECT_EQ(profile::readString(path, "General", "B", "d"), "2");
    // C sits in a later duplicate section and is not found.
    EXPECT_EQ(profile::readString(path, "General", "C", "d"), "d");
    EXPECT_EQ(profile::readInt(path, "Voice", "Rate", 0), 7);

    // Only the A line changes; every other byte, garbage included, is kept.
    EXPECT_TRUE(profile::writeString(path, "General", "A", "5"));
    QByteArray expected = before;
    expected.replace("\nA=1\n", "\nA=5\n");
    EXPECT_EQ(readAllBytes(path), expected);

    EXPECT_TRUE(profile::writeString(path, "Voice", "Pitch", "3"));
    // Rate=7 had no line end, so one is added before the new key, in the file's LF style.
    EXPECT_EQ(readAllBytes(path), expected + "\nPitch=3\n");
}

}  // namespace
