/*
 * Runs speech::parsePitchElement over a table of texts, checking whether each starts with a pitch
 * element and, if so, the pitch it sets and how many characters it spans. The accepted cases show
 * the value clamped and its digits all counted; the rejected ones are texts to be spoken as they
 * stand.
 */
#include <gtest/gtest.h>

#include "speech/engine/pitch_element.h"
#include "support/qt_printers.h"

namespace {

struct PitchCase {
    const char* text;
    bool isElement;
    qint32 pitch;
    // Characters from the start of the text to just past the closing bracket: a one-digit value
    // gives 21, a sign adds one.
    qsizetype length;
};

// Lets gtest print a failing case by its text instead of raw bytes.
void PrintTo(const PitchCase& c, std::ostream* out) {
    *out << c.text;
}

class PitchElementTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchElementTest, Parses) {
    const PitchCase& c = GetParam();
    const auto element = speech::parsePitchElement(QString::fromUtf8(c.text));
    ASSERT_EQ(element.has_value(), c.isElement) << c.text;
    if (element) {
        EXPECT_EQ(element->pitch, c.pitch) << c.text;
        EXPECT_EQ(element->length, c.length) << c.text;
    }
}

// The clamp keeps pitch within -10 to 10 while length still covers every digit written: "25" gives
// 10, and the long negative value gives -10 with length 44; leading zeros are read, so "007" gives
// 7 over 23 characters.
INSTANTIATE_TEST_SUITE_P(
    Table, PitchElementTest,
    ::testing::Values(PitchCase{"<pitch absmiddle=\"0\">Volá Petr Svoboda", true, 0, 21},
                      PitchCase{"<pitch absmiddle=\"-3\">Dobrý den", true, -3, 22},
                      PitchCase{"<pitch absmiddle=\"+7\">", true, 7, 22},
                      PitchCase{"<pitch absmiddle=\"10\">x", true, 10, 22},
                      PitchCase{"<pitch absmiddle=\"25\">x", true, 10, 22},  // clamped
                      PitchCase{"<pitch absmiddle=\"-99999999999999999999999\">x", true, -10, 44},
                      PitchCase{"<pitch absmiddle=\"007\">", true, 7, 23},
                      // Not an element: spoken as text.
                      PitchCase{"<pitch absmiddle=\"\">x", false, 0, 0},
                      PitchCase{"<pitch absmiddle=\"-\">x", false, 0, 0},
                      PitchCase{"<pitch absmiddle=\"--3\">x", false, 0, 0},
                      PitchCase{"<pitch absmiddle=\"3 \">x", false, 0, 0},
                      PitchCase{"<pitch absmiddle=\"3\"x", false, 0, 0},
                      PitchCase{"<pitch absmiddle=\"3", false, 0, 0},
                      PitchCase{"<pitch absmiddle=3>x", false, 0, 0},
                      PitchCase{"<PITCH absmiddle=\"3\">x", false, 0, 0},
                      PitchCase{" <pitch absmiddle=\"3\">x", false, 0, 0},
                      PitchCase{"<pitch absmiddle=\"٣\">x", false, 0, 0},  // Arabic-Indic digit
                      PitchCase{"<b>Dobrý den</b>", false, 0, 0},
                      PitchCase{"Dobrý den", false, 0, 0}, PitchCase{"", false, 0, 0}));

}  // namespace
