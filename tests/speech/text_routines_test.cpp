/*
 * Table-driven checks of the string helpers for picking a word, filling placeholders, replacing
 * text and adding suffixes, and of the path helpers for file names and existence.
 */
#include "speech/text_routines.h"

#include <gtest/gtest.h>

#include "speech/file_routines.h"

namespace {

TEST(TextRoutines, ExtractWordAndWordAt) {
    struct Case {
        const char* text;
        // Start is 1-based, so 1 is the first character. Both 0 and any position past the end
        // yield an empty string.
        qsizetype start;
        const char* expected;
    };
    const Case cases[] = {
        {"Ahoj Jano", 1, "Ahoj "},
        {"Ahoj Jano", 6, "Jano"},
        {", dobrý den", 1, ", "},
        {"Ahoj   Jano", 5, "   "},  // on a space: only the run of separators
        {"jedna.dva", 1, "jedna."},
        {"cesta\\k/souboru", 1, "cesta\\"},
        {"řádek\r\ndalší", 1, "řádek\r\n"},
        {"konec  ", 1, "konec  "},  // runs off the end
        {"Ahoj", 0, ""},
        {"Ahoj", 5, ""},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speech::WordAt(QString::fromUtf8(c.text), c.start), QString::fromUtf8(c.expected))
            << c.text << " @" << c.start;
    }
    // With an explicit separator list holding only a space, the dot no longer ends the word,
    // unlike the WordAt case "jedna.dva".
    EXPECT_EQ(speech::ExtractWord(QStringLiteral("a.b c"), 1, QStringLiteral(" ")), "a.b ");
}

TEST(TextRoutines, FormatTemplateReplacesOnlyTheFirstOfEachPlaceholder) {
    EXPECT_EQ(speech::FormatTemplate(QStringLiteral("Verze: %1.%2.%3"), "2", "1", "10"),
              "Verze: 2.1.10");
    EXPECT_EQ(speech::FormatTemplate(QStringLiteral("%1 a %1"), "x"), "x a %1");
    EXPECT_EQ(speech::FormatTemplate(QStringLiteral("a%^b%^c")), "a\r\nb\r\nc");
    // Traced: %1 becomes "%2", giving "%2|%2|%4". Then %2 replaces only its first occurrence with
    // nothing, giving "|%2|%4". Finally %4 has no argument and vanishes. Later placeholders
    // therefore do see text that an earlier argument put in.
    EXPECT_EQ(speech::FormatTemplate(QStringLiteral("%1|%2|%4"), "%2"),
              "|%2|");  // absent ones become empty
}

TEST(TextRoutines, ReplaceFirstAllAndEnsureSuffix) {
    EXPECT_EQ(speech::ReplaceFirst("aXbXc", "X", "-"), "a-bXc");
    EXPECT_EQ(speech::ReplaceAll("aXbXc", "X", "-"), "a-b-c");
    EXPECT_EQ(speech::ReplaceAll("aa", "a", "aa"), "aaaa");  // replaced text is not scanned again
    EXPECT_EQ(speech::ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(speech::ReplaceFirst("abc", "", "x"), "abc");
    EXPECT_EQ(speech::EnsureSuffix("folder", "/"), "folder/");
    EXPECT_EQ(speech::EnsureSuffix("folder/", "/"), "folder/");
}

TEST(FileRoutines, FileNameOfPathAndFileExists) {
    EXPECT_EQ(speech::FileNameOfPath("C:\\Dokumenty\\dopis.txt"), "dopis.txt");
    EXPECT_EQ(speech::FileNameOfPath("/home/jana/fotka.jpg"), "fotka.jpg");
    EXPECT_EQ(speech::FileNameOfPath("bez-cesty.txt"), "bez-cesty.txt");
    // A path ending in a separator has an empty file name. Backslash and slash both count as
    // separators, as the first two cases show.
    EXPECT_EQ(speech::FileNameOfPath("slozka/"), "");
    EXPECT_EQ(speech::InstallPath("/usr/share/pellamor"), "/usr/share/pellamor/");
    EXPECT_FALSE(speech::FileExists(""));
    EXPECT_FALSE(speech::FileExists("/"));  // a folder is no file
    EXPECT_FALSE(speech::FileExists("/nonexistent/*"));
    EXPECT_TRUE(speech::FileExists(QStringLiteral(PELLAMOR_SOURCE_DIR "/CMakeLists.txt")));
}

}  // namespace
