/*
 * Checks layOutMainWindow, which turns the client size in twips, the font size, the system metrics
 * and a few measured heights into a rectangle or horizontal line for each main-window control.
 * Every case is checked twice: expectConsistent asserts the relations that hold for any input,
 * then the exact twip positions are compared. The worked case under the table traces each number.
 * The later tests vary one input at a time (font size, minimum heights, a narrow or short window)
 * and end with degenerate and extreme values that must still give non-negative, non-wrapping
 * rectangles.
 */
#include "mainwindow/main_layout.h"

#include <gtest/gtest.h>

#include <QLine>
#include <QRect>
#include <climits>
#include <initializer_list>
#include <utility>

#include "support/qt_printers.h"

namespace {

using mainwindow::LayoutInput;
using mainwindow::layOutMainWindow;
using mainwindow::LayoutMetrics;
using mainwindow::MainLayout;

// Fixed conversion used by every case, so 640 x 480 px becomes 9600 x 7200 twips and 3840 x 2160
// px becomes 57600 x 32400.
constexpr int kTwipsPerPixel = 15;

// Sets only the client size and the font; the metrics, picture row and minimum heights keep
// LayoutInput's defaults. With those defaults the cases below put the picture row's bottom at 855
// and take nothing for borders or frame.
LayoutInput clientArea(int widthPx, int heightPx, int fontSize) {
    LayoutInput input;
    input.windowWidth = widthPx * kTwipsPerPixel;
    input.windowHeight = heightPx * kTwipsPerPixel;
    input.fontSize = fontSize;
    return input;
}

// Lines are horizontal (expectConsistent checks that y1 equals y2), so the first y stands for the
// whole line.
int lineY(const QLine& line) {
    return line.y1();
}

// The relations that hold for any input: shared places, full-width lines, the label's
// bottom edge, and no control with a negative size.
void expectConsistent(const LayoutInput& input, const MainLayout& layout) {
    // The open-contact list sits on the address box and the RSS list on the contact list, so each
    // pair must have the same rectangle.
    EXPECT_EQ(layout.lstOpenContact, layout.txtAddress);
    EXPECT_EQ(layout.lstRss, layout.lstContact);
    // Each separator runs from 0 to the full window width in twips, not narrowed by borders or
    // frame.
    for (const QLine& line : {layout.line1, layout.line2, layout.line3}) {
        EXPECT_EQ(line.x1(), 0);
        EXPECT_EQ(line.x2(), input.windowWidth);
        EXPECT_EQ(line.y1(), line.y2());
    }
    // The label ends exactly two borders above the area's bottom, even when its top goes negative
    // in a window too small for it.
    EXPECT_EQ(layout.Label1.top() + layout.Label1.height(),
              input.windowHeight - 2 * input.metrics.borderHeight);
    // Sizes stop at zero. QRect would report a negative width or height if the layout subtracted
    // past an edge.
    for (const QRect& rect : {layout.pictExit, layout.txtAddress, layout.lstContact, layout.Label1,
                              layout.txtInfoReceived, layout.txtInfo}) {
        EXPECT_GE(rect.width(), 0);
        EXPECT_GE(rect.height(), 0);
    }
}

// What one case expects, in twips. The lines run across the whole window, so each is
// given by its y. txtAddress, lstContact and both conversation panels start at x = 100,
// Label1 at x = 0; the panels are as wide as the contact list and start at its top.
struct Expected {
    int pictExitLeft;
    int line2Y;                                   // under the picture buttons
    int addressTop, addressWidth, addressHeight;  // txtAddress, and lstOpenContact on it
    int line1Y;                                   // under the address row
    int contactTop, contactWidth, contactHeight;  // lstContact
    int labelTop, labelWidth, labelHeight;        // Label1, at the bottom
    int receivedHeight;                           // txtInfoReceived
    int line3Y;                                   // between the two panels
    int sentTop, sentHeight;                      // txtInfo
};

// One named input with the exact twips it must produce.
struct Case {
    const char* name;
    LayoutInput input;
    Expected expected;
};

// Makes every metric non-zero and moves the picture row down, so each term of the worked example
// shows up in the result. The minimum heights are above 10 pt * 20 = 200 and 10 pt * 25 = 250, so
// the minimums win over the font.
LayoutInput withFrameAndOffsets() {
    LayoutInput input = clientArea(640, 480, 10);
    input.metrics = LayoutMetrics{60, 45, 255, 60};
    input.pictLeft = QRect(0, 120, 1095, 855);
    input.pictExitWidth = 1075;
    input.addressMinHeight = 345;
    input.labelMinHeight = 330;
    return input;
}

// Default 640 x 480 at 10 pt traces as: address 10 * 20 = 200 high, label 10 * 25 = 250 with its
// top at 7200 - 250 = 6950, contact list 6950 - 1205 - 50 = 5695, received panel 5695 / 2 = 2847
// by integer division, sent panel 2847 - 50 = 2797. The 3840 x 2160 rows follow the same
// arithmetic.
TEST(MainLayout, PlacesEveryControlForTypicalWindowsAndTextSizes) {
    const Case cases[] = {
        {.name = "640x480 at 10 pt",
         .input = clientArea(640, 480, 10),
         .expected = {.pictExitLeft = 8505,
                      .line2Y = 855,
                      .addressTop = 905,
                      .addressWidth = 9600,
                      .addressHeight = 200,
                      .line1Y = 1105,
                      .contactTop = 1205,
                      .contactWidth = 9650,
                      .contactHeight = 5695,
                      .labelTop = 6950,
                      .labelWidth = 9600,
                      .labelHeight = 250,
                      .receivedHeight = 2847,
                      .line3Y = 4057,
                      .sentTop = 4102,
                      .sentHeight = 2797}},
        {.name = "640x480 at 20 pt",
         .input = clientArea(640, 480, 20),
         .expected = {.pictExitLeft = 8505,
                      .line2Y = 855,
                      .addressTop = 905,
                      .addressWidth = 9600,
                      .addressHeight = 400,
                      .line1Y = 1305,
                      .contactTop = 1405,
                      .contactWidth = 9650,
                      .contactHeight = 5245,
                      .labelTop = 6700,
                      .labelWidth = 9600,
                      .labelHeight = 500,
                      .receivedHeight = 2622,
                      .line3Y = 4032,
                      .sentTop = 4077,
                      .sentHeight = 2572}},
        {.name = "640x480 at 45 pt",
         .input = clientArea(640, 480, 45),
         .expected = {.pictExitLeft = 8505,
                      .line2Y = 855,
                      .addressTop = 905,
                      .addressWidth = 9600,
                      .addressHeight = 900,
                      .line1Y = 1805,
                      .contactTop = 1905,
                      .contactWidth = 9650,
                      .contactHeight = 4120,
                      .labelTop = 6075,
                      .labelWidth = 9600,
                      .labelHeight = 1125,
                      .receivedHeight = 2060,
                      .line3Y = 3970,
                      .sentTop = 4015,
                      .sentHeight = 2010}},
        {.name = "640x480 at 72 pt",
         .input = clientArea(640, 480, 72),
         .expected = {.pictExitLeft = 8505,
                      .line2Y = 855,
                      .addressTop = 905,
                      .addressWidth = 9600,
                      .addressHeight = 1440,
                      .line1Y = 2345,
                      .contactTop = 2445,
                      .contactWidth = 9650,
                      .contactHeight = 2905,
                      .labelTop = 5400,
                      .labelWidth = 9600,
                      .labelHeight = 1800,
                      .receivedHeight = 1452,
                      .line3Y = 3902,
                      .sentTop = 3947,
                      .sentHeight = 1402}},
        {.name = "3840x2160 at 10 pt",
         .input = clientArea(3840, 2160, 10),
         .expected = {.pictExitLeft = 56505,
                      .line2Y = 855,
                      .addressTop = 905,
                      .addressWidth = 57600,
                      .addressHeight = 200,
                      .line1Y = 1105,
                      .contactTop = 1205,
                      .contactWidth = 57650,
                      .contactHeight = 30895,
                      .labelTop = 32150,
                      .labelWidth = 57600,
                      .labelHeight = 250,
                      .receivedHeight = 15447,
                      .line3Y = 16657,
                      .sentTop = 16702,
                      .sentHeight = 15397}},
        {.name = "3840x2160 at 20 pt",
         .input = clientArea(3840, 2160, 20),
         .expected = {.pictExitLeft = 56505,
                      .line2Y = 855,
                      .addressTop = 905,
                      .addressWidth = 57600,
                      .addressHeight = 400,
                      .line1Y = 1305,
                      .contactTop = 1405,
                      .contactWidth = 57650,
                      .contactHeight = 30445,
                      .labelTop = 31900,
                      .labelWidth = 57600,
                      .labelHeight = 500,
                      .receivedHeight = 15222,
                      .line3Y = 16632,
                      .sentTop = 16677,
                      .sentHeight = 15172}},
        {.name = "3840x2160 at 45 pt",
         .input = clientArea(3840, 2160, 45),
         .expected = {.pictExitLeft = 56505,
                      .line2Y = 855,
                      .addressTop = 905,
                      .addressWidth = 57600,
                      .addressHeight = 900,
                      .line1Y = 1805,
                      .contactTop = 1905,
                      .contactWidth = 57650,
                      .contactHeight = 29320,
                      .labelTop = 31275,
                      .labelWidth = 57600,
                      .labelHeight = 1125,
                      .receivedHeight = 14660,
                      .line3Y = 16570,
                      .sentTop = 16615,
                      .sentHeight = 14610}},
        {.name = "3840x2160 at 72 pt",
         .input = clientArea(3840, 2160, 72),
         .expected = {.pictExitLeft = 56505,
                      .line2Y = 855,
                      .addressTop = 905,
                      .addressWidth = 57600,
                      .addressHeight = 1440,
                      .line1Y = 2345,
                      .contactTop = 2445,
                      .contactWidth = 57650,
                      .contactHeight = 28105,
                      .labelTop = 30600,
                      .labelWidth = 57600,
                      .labelHeight = 1800,
                      .receivedHeight = 14052,
                      .line3Y = 16502,
                      .sentTop = 16547,
                      .sentHeight = 14002}},
        // Every metric, a lower picture row, a narrower PictExit and min heights that win.
        // How its numbers follow: the area is 640 x 480 px = 9600 x 7200 twips; the sides
        // take 2 * 60 of border and 2 * 45 of frame, the bottom 2 * 60 of border.
        //   pictExitLeft   = 9600 - 1075 (its width) - 120 - 90    = 8315
        //   line2Y         = the picture row's bottom: 120 + 855   = 975
        //   addressTop     = line2Y + 50                           = 1025
        //   addressWidth   = 9600 - 120 - 255 (scroll arrow) - 90  = 9135
        //   addressHeight  = max(10 pt * 20, 345)                  = 345
        //   line1Y         = addressTop + addressHeight            = 1370
        //   contactTop     = line1Y + 100                          = 1470
        //   contactWidth   = the address right (100 + 9135) - 50   = 9185
        //   labelHeight    = max(10 pt * 25, 330)                  = 330
        //   labelTop       = 7200 - labelHeight - 120              = 6750
        //   labelWidth     = 9600 - 120                            = 9480
        //   contactHeight  = labelTop - contactTop - 50            = 5230
        //   receivedHeight = (labelTop - contactTop - 50) / 2      = 2615
        //   line3Y         = contactTop + receivedHeight + 5       = 4090
        //   sentTop        = contactTop + receivedHeight + 50      = 4135
        //   sentHeight     = receivedHeight - 50                   = 2565
        {.name = "window frame and offsets",
         .input = withFrameAndOffsets(),
         .expected = {.pictExitLeft = 8315,
                      .line2Y = 975,
                      .addressTop = 1025,
                      .addressWidth = 9135,
                      .addressHeight = 345,
                      .line1Y = 1370,
                      .contactTop = 1470,
                      .contactWidth = 9185,
                      .contactHeight = 5230,
                      .labelTop = 6750,
                      .labelWidth = 9480,
                      .labelHeight = 330,
                      .receivedHeight = 2615,
                      .line3Y = 4090,
                      .sentTop = 4135,
                      .sentHeight = 2565}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case lays out a fresh input; nothing is carried between rows.
        const MainLayout layout = layOutMainWindow(c.input);
        const Expected& e = c.expected;
        // Invariants come first, so a broken relation is reported even when the exact numbers also
        // differ.
        expectConsistent(c.input, layout);

        // The picture row's top passes through unchanged into pictTop and PictExit's top.
        EXPECT_EQ(layout.pictTop, c.input.pictLeft.top());
        // PictExit's size comes from the fixed constants, not from input.pictExitWidth, which only
        // moves its left edge (1075 in the worked case, 1095 with the defaults).
        EXPECT_EQ(layout.pictExit, QRect(e.pictExitLeft, c.input.pictLeft.top(),
                                         mainwindow::kPictExitWidth, mainwindow::kPictExitHeight));
        EXPECT_EQ(lineY(layout.line2), e.line2Y);
        EXPECT_EQ(layout.txtAddress, QRect(100, e.addressTop, e.addressWidth, e.addressHeight));
        EXPECT_EQ(lineY(layout.line1), e.line1Y);
        EXPECT_EQ(layout.lstContact, QRect(100, e.contactTop, e.contactWidth, e.contactHeight));
        EXPECT_EQ(layout.Label1, QRect(0, e.labelTop, e.labelWidth, e.labelHeight));
        EXPECT_EQ(layout.txtInfoReceived,
                  QRect(100, e.contactTop, e.contactWidth, e.receivedHeight));
        EXPECT_EQ(lineY(layout.line3), e.line3Y);
        // The sent panel takes the contact list's width too. Its top is the received panel's
        // bottom plus 50, so the two panels always differ by 50 in height.
        EXPECT_EQ(layout.txtInfo, QRect(100, e.sentTop, e.contactWidth, e.sentHeight));
        // The two conversation panels split the space: the sent one is 50 twips shorter.
        EXPECT_EQ(layout.txtInfoReceived.height() - layout.txtInfo.height(), 50);
    }
}

// CommandLarger adds 5 pt: 100 twips more address row, 125 more label, and the contact
// list gives up both.
TEST(MainLayout, FiveMorePointsGrowTheRowsAndShrinkTheContactList) {
    // Both window sizes, because the font changes must not depend on the window's width or height.
    for (const auto& [widthPx, heightPx] : {std::pair{640, 480}, std::pair{3840, 2160}}) {
        // 67 is included so that 67 + 5 reaches 72, the largest size the table above uses.
        for (int fontSize : {10, 20, 45, 67}) {
            SCOPED_TRACE(testing::Message() << widthPx << "x" << heightPx << " at " << fontSize);
            const MainLayout before = layOutMainWindow(clientArea(widthPx, heightPx, fontSize));
            const MainLayout after = layOutMainWindow(clientArea(widthPx, heightPx, fontSize + 5));
            // 5 pt more gives the address row 5 * 20 = 100 twips and the label 5 * 25 = 125. The
            // label grows upward because its bottom is fixed, so the contact list starts 100 lower
            // and ends 125 higher, losing 225.
            EXPECT_EQ(after.txtAddress.height() - before.txtAddress.height(), 100);
            EXPECT_EQ(after.Label1.height() - before.Label1.height(), 125);
            EXPECT_EQ(after.Label1.top() - before.Label1.top(), -125);
            EXPECT_EQ(after.lstContact.top() - before.lstContact.top(), 100);
            EXPECT_EQ(after.lstContact.height() - before.lstContact.height(), -225);
        }
    }
}

// PictExit's left edge is computed, not clamped, so in a window narrower than the width subtracted
// it goes negative while its own width stays the constant.
TEST(MainLayout, NarrowWindowPutsPictExitLeftOfTheEdge) {
    LayoutInput input = clientArea(40, 300, 10);  // 600 twips wide
    EXPECT_EQ(layOutMainWindow(input).pictExit.left(), 600 - 1095);

    // Adding border and frame subtracts 2 * 60 and 2 * 45 more from the left edge; the scroll and
    // fourth metric are zero so they play no part.
    input.metrics = LayoutMetrics{60, 45, 0, 0};
    EXPECT_EQ(layOutMainWindow(input).pictExit.left(), 600 - 1095 - 120 - 90);
    EXPECT_EQ(layOutMainWindow(input).pictExit.width(), mainwindow::kPictExitWidth);
}

// Each height is the larger of the font product and its minimum: font * 20 for the address row,
// font * 25 for the label.
TEST(MainLayout, MinHeightsWinOnlyWhenLarger) {
    struct MinCase {
        int fontSize, addressMin, labelMin;
        int addressHeight, labelHeight;
    };
    // In the last row 72 * 20 = 1440 loses to 2000 while 72 * 25 = 1800 beats 1000, so both
    // outcomes occur in one input.
    const MinCase cases[] = {
        {10, 0, 0, 200, 250},          // the font decides
        {10, 345, 330, 345, 330},      // both minimums win
        {10, 199, 249, 200, 250},      // one below each product: the font still decides
        {10, 201, 251, 201, 251},      // one above
        {0, 300, 300, 300, 300},       // no font size yet
        {20, 345, 480, 400, 500},      // larger font beats the minimums
        {72, 2000, 1000, 2000, 1800},  // one of each
    };
    for (const MinCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fontSize << " pt, mins " << c.addressMin << "/" << c.labelMin);
        LayoutInput input = clientArea(640, 480, c.fontSize);
        input.addressMinHeight = c.addressMin;
        input.labelMinHeight = c.labelMin;
        const MainLayout layout = layOutMainWindow(input);
        EXPECT_EQ(layout.txtAddress.height(), c.addressHeight);
        EXPECT_EQ(layout.lstOpenContact.height(), c.addressHeight);
        EXPECT_EQ(layout.Label1.height(), c.labelHeight);
        // 905 is the address top under the default picture row (855 + 50), and the contact list
        // starts 100 under the address row.
        EXPECT_EQ(layout.lstContact.top(), 905 + c.addressHeight + 100);
        // No borders by default, so the label ends at 7200, the area's bottom.
        EXPECT_EQ(layout.Label1.top(), 7200 - c.labelHeight);
    }
}

// A window too small for its text: sizes stop at 0, positions stay where the rules put
// them, and the label still ends at the area's bottom.
TEST(MainLayout, TooSmallWindowGivesNoNegativeSizes) {
    // At 72 pt the label alone is 72 * 25 = 1800 twips, the whole height, so once two 60-twip
    // borders are taken its top lands at 1800 - 1800 - 120 = -120.
    LayoutInput input = clientArea(100, 120, 72);  // 1500 x 1800 twips
    input.metrics = LayoutMetrics{60, 45, 255, 60};
    const MainLayout layout = layOutMainWindow(input);
    expectConsistent(input, layout);

    EXPECT_EQ(layout.Label1.top(), 1800 - 1800 - 120);
    // Contact top is 855 + 50 + 72 * 20 + 100 = 2445, below the label's top, so labelTop -
    // contactTop - 50 is negative and the height stops at 0.
    EXPECT_EQ(layout.lstContact.top(), 2445);
    EXPECT_EQ(layout.lstContact.height(), 0);
    EXPECT_EQ(layout.txtInfoReceived.top(), 2445);
    EXPECT_EQ(layout.txtInfoReceived.height(), 0);
    EXPECT_EQ(lineY(layout.line3), 2445 + 5);
    // Measured from the placed (empty) received panel, not from a negative height.
    EXPECT_EQ(layout.txtInfo.top(), 2445 + 50);
    EXPECT_EQ(layout.txtInfo.height(), 0);
    // 1500 - 2 * 60 border - 255 scroll arrow - 2 * 45 frame = 1035 is still positive, so the
    // width is not clamped.
    EXPECT_EQ(layout.txtAddress.width(), 1500 - 120 - 255 - 90);

    // Just enough room for a received panel but not for the sent one.
    LayoutInput tight = clientArea(640, 0, 10);
    // 1205 contact top + 50 gap + 2 * 40 + 250 label puts labelTop at 1335, so the contact height
    // is 1335 - 1205 - 50 = 80, halved to a received panel of 40. The sent panel would be 40 - 50
    // and stops at 0.
    tight.windowHeight = 1205 + 50 + 2 * 40 + 250;
    const MainLayout split = layOutMainWindow(tight);
    EXPECT_EQ(split.txtInfoReceived.height(), 40);
    EXPECT_EQ(split.txtInfo.height(), 0);
    EXPECT_EQ(split.lstContact.height(), 80);
}

// Extremes where plain addition or subtraction would overflow int or wrap a QRect: an all-zero
// input, negative sizes and minimums, metrics larger than the window, and INT_MAX or INT_MIN in
// every field.
TEST(MainLayout, DegenerateAndHugeInputsStayWellFormed) {
    LayoutInput empty;  // 0 x 0, no font
    LayoutInput negative = clientArea(-100, -100, -10);
    negative.addressMinHeight = -50;
    negative.labelMinHeight = -50;
    LayoutInput wideMetrics = clientArea(640, 480, 10);
    wideMetrics.metrics = LayoutMetrics{10000, 10000, 10000, 10000};
    LayoutInput huge;
    huge.windowWidth = INT_MAX;
    huge.windowHeight = INT_MAX;
    huge.fontSize = INT_MAX;
    huge.addressMinHeight = INT_MAX;
    huge.labelMinHeight = INT_MAX;
    huge.pictExitWidth = INT_MIN;
    huge.pictLeft = QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX - 1, INT_MAX - 1));
    huge.metrics = LayoutMetrics{INT_MIN, INT_MIN, INT_MIN, INT_MIN};

    // Each input is checked only for well-formed rectangles, since exact positions at these values
    // follow no useful rule.
    for (const LayoutInput& input : {empty, negative, wideMetrics, huge}) {
        SCOPED_TRACE(testing::Message() << input.windowWidth << "x" << input.windowHeight);
        const MainLayout layout = layOutMainWindow(input);
        for (const QRect& rect : {layout.pictExit, layout.txtAddress, layout.lstContact,
                                  layout.Label1, layout.txtInfoReceived, layout.txtInfo}) {
            EXPECT_GE(rect.width(), 0);
            EXPECT_GE(rect.height(), 0);
            // QRect's right is left + width - 1, so an empty rect has right = left - 1; anything
            // smaller means the width overflowed.
            EXPECT_GE(rect.right(), rect.left() - 1);  // no wrap-around in QRect
            EXPECT_GE(rect.bottom(), rect.top() - 1);
        }
    }
    const MainLayout empties = layOutMainWindow(empty);
    EXPECT_EQ(empties.txtAddress.height(), 0);
    EXPECT_EQ(empties.Label1, QRect(0, 0, 0, 0));
    // With a zero-wide window the address box is empty at x = 100. The contact list's width, the
    // address right minus 50, is therefore 100 - 50 = 50.
    EXPECT_EQ(empties.lstContact.width(), 50);
}

}  // namespace
