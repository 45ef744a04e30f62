#include "mainwindow/main_layout.h"

#include <gtest/gtest.h>

#include <QLine>
#include <QRect>
#include <climits>
#include <initializer_list>
#include <utility>

namespace {

using mainwindow::LayoutInput;
using mainwindow::layOutMainWindow;
using mainwindow::LayoutMetrics;
using mainwindow::MainLayout;

constexpr int kTwipsPerPixel = 15;

LayoutInput clientArea(int widthPx, int heightPx, int fontSize) {
    LayoutInput input;
    input.windowWidth = widthPx * kTwipsPerPixel;
    input.windowHeight = heightPx * kTwipsPerPixel;
    input.fontSize = fontSize;
    return input;
}

int lineY(const QLine& line) {
    return line.y1();
}

// The relations that hold for any input: shared places, full-width lines, the label's
// bottom edge, and no control with a negative size.
void expectConsistent(const LayoutInput& input, const MainLayout& layout) {
    EXPECT_EQ(layout.lstOpenContact, layout.txtAddress);
    EXPECT_EQ(layout.lstRss, layout.lstContact);
    for (const QLine& line : {layout.line1, layout.line2, layout.line3}) {
        EXPECT_EQ(line.x1(), 0);
        EXPECT_EQ(line.x2(), input.windowWidth);
        EXPECT_EQ(line.y1(), line.y2());
    }
    EXPECT_EQ(layout.Label1.top() + layout.Label1.height(),
              input.windowHeight - 2 * input.metrics.borderHeight);
    for (const QRect& rect : {layout.pictExit, layout.txtAddress, layout.lstContact, layout.Label1,
                              layout.txtInfoReceived, layout.txtInfo}) {
        EXPECT_GE(rect.width(), 0);
        EXPECT_GE(rect.height(), 0);
    }
}

struct Expected {
    int pictExitLeft;
    int line2;
    int addressTop, addressWidth, addressHeight;
    int line1;
    int contactTop, contactWidth, contactHeight;
    int labelTop, labelWidth, labelHeight;
    int receivedHeight;
    int line3;
    int sentTop, sentHeight;
};

struct Case {
    const char* name;
    LayoutInput input;
    Expected expected;
};

LayoutInput withFrameAndOffsets() {
    LayoutInput input = clientArea(640, 480, 10);
    input.metrics = LayoutMetrics{60, 45, 255, 60};
    input.pictLeft = QRect(0, 120, 1095, 855);
    input.pictExitWidth = 1075;
    input.addressMinHeight = 345;
    input.labelMinHeight = 330;
    return input;
}

TEST(MainLayout, PlacesEveryControlForTypicalWindowsAndTextSizes) {
    const Case cases[] = {
        {"640x480 at 10 pt",
         clientArea(640, 480, 10),
         {8505, 855, 905, 9600, 200, 1105, 1205, 9650, 5695, 6950, 9600, 250, 2847, 4057, 4102,
          2797}},
        {"640x480 at 20 pt",
         clientArea(640, 480, 20),
         {8505, 855, 905, 9600, 400, 1305, 1405, 9650, 5245, 6700, 9600, 500, 2622, 4032, 4077,
          2572}},
        {"640x480 at 45 pt",
         clientArea(640, 480, 45),
         {8505, 855, 905, 9600, 900, 1805, 1905, 9650, 4120, 6075, 9600, 1125, 2060, 3970, 4015,
          2010}},
        {"640x480 at 72 pt",
         clientArea(640, 480, 72),
         {8505, 855, 905, 9600, 1440, 2345, 2445, 9650, 2905, 5400, 9600, 1800, 1452, 3902, 3947,
          1402}},
        {"3840x2160 at 10 pt",
         clientArea(3840, 2160, 10),
         {56505, 855, 905, 57600, 200, 1105, 1205, 57650, 30895, 32150, 57600, 250, 15447, 16657,
          16702, 15397}},
        {"3840x2160 at 20 pt",
         clientArea(3840, 2160, 20),
         {56505, 855, 905, 57600, 400, 1305, 1405, 57650, 30445, 31900, 57600, 500, 15222, 16632,
          16677, 15172}},
        {"3840x2160 at 45 pt",
         clientArea(3840, 2160, 45),
         {56505, 855, 905, 57600, 900, 1805, 1905, 57650, 29320, 31275, 57600, 1125, 14660, 16570,
          16615, 14610}},
        {"3840x2160 at 72 pt",
         clientArea(3840, 2160, 72),
         {56505, 855, 905, 57600, 1440, 2345, 2445, 57650, 28105, 30600, 57600, 1800, 14052, 16502,
          16547, 14002}},
        // Every metric, a lower picture row, a narrower PictExit and min heights that win.
        {"window frame and offsets",
         withFrameAndOffsets(),
         {8315, 975, 1025, 9135, 345, 1370, 1470, 9185, 5230, 6750, 9480, 330, 2615, 4090, 4135,
          2565}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MainLayout layout = layOutMainWindow(c.input);
        const Expected& e = c.expected;
        expectConsistent(c.input, layout);

        EXPECT_EQ(layout.pictTop, c.input.pictLeft.top());
        EXPECT_EQ(layout.pictExit, QRect(e.pictExitLeft, c.input.pictLeft.top(),
                                         mainwindow::kPictExitWidth, mainwindow::kPictExitHeight));
        EXPECT_EQ(lineY(layout.line2), e.line2);
        EXPECT_EQ(layout.txtAddress, QRect(100, e.addressTop, e.addressWidth, e.addressHeight));
        EXPECT_EQ(lineY(layout.line1), e.line1);
        EXPECT_EQ(layout.lstContact, QRect(100, e.contactTop, e.contactWidth, e.contactHeight));
        EXPECT_EQ(layout.Label1, QRect(0, e.labelTop, e.labelWidth, e.labelHeight));
        EXPECT_EQ(layout.txtInfoReceived,
                  QRect(100, e.contactTop, e.contactWidth, e.receivedHeight));
        EXPECT_EQ(lineY(layout.line3), e.line3);
        EXPECT_EQ(layout.txtInfo, QRect(100, e.sentTop, e.contactWidth, e.sentHeight));
        // The two conversation panels split the space: the sent one is 50 twips shorter.
        EXPECT_EQ(layout.txtInfoReceived.height() - layout.txtInfo.height(), 50);
    }
}

// CommandLarger adds 5 pt: 100 twips more address row, 125 more label, and the contact
// list gives up both.
TEST(MainLayout, FiveMorePointsGrowTheRowsAndShrinkTheContactList) {
    for (const auto& [widthPx, heightPx] : {std::pair{640, 480}, std::pair{3840, 2160}}) {
        for (int fontSize : {10, 20, 45, 67}) {
            SCOPED_TRACE(testing::Message() << widthPx << "x" << heightPx << " at " << fontSize);
            const MainLayout before = layOutMainWindow(clientArea(widthPx, heightPx, fontSize));
            const MainLayout after = layOutMainWindow(clientArea(widthPx, heightPx, fontSize + 5));
            EXPECT_EQ(after.txtAddress.height() - before.txtAddress.height(), 100);
            EXPECT_EQ(after.Label1.height() - before.Label1.height(), 125);
            EXPECT_EQ(after.Label1.top() - before.Label1.top(), -125);
            EXPECT_EQ(after.lstContact.top() - before.lstContact.top(), 100);
            EXPECT_EQ(after.lstContact.height() - before.lstContact.height(), -225);
        }
    }
}

TEST(MainLayout, NarrowWindowPutsPictExitLeftOfTheEdge) {
    LayoutInput input = clientArea(40, 300, 10);  // 600 twips wide
    EXPECT_EQ(layOutMainWindow(input).pictExit.left(), 600 - 1095);

    input.metrics = LayoutMetrics{60, 45, 0, 0};
    EXPECT_EQ(layOutMainWindow(input).pictExit.left(), 600 - 1095 - 120 - 90);
    EXPECT_EQ(layOutMainWindow(input).pictExit.width(), mainwindow::kPictExitWidth);
}

TEST(MainLayout, MinHeightsWinOnlyWhenLarger) {
    struct MinCase {
        int fontSize, addressMin, labelMin;
        int addressHeight, labelHeight;
    };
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
        EXPECT_EQ(layout.lstContact.top(), 905 + c.addressHeight + 100);
        EXPECT_EQ(layout.Label1.top(), 7200 - c.labelHeight);
    }
}

// A window too small for its text: sizes stop at 0, positions stay where the rules put
// them, and the label still ends at the area's bottom.
TEST(MainLayout, TooSmallWindowGivesNoNegativeSizes) {
    LayoutInput input = clientArea(100, 120, 72);  // 1500 x 1800 twips
    input.metrics = LayoutMetrics{60, 45, 255, 60};
    const MainLayout layout = layOutMainWindow(input);
    expectConsistent(input, layout);

    EXPECT_EQ(layout.Label1.top(), 1800 - 1800 - 120);
    EXPECT_EQ(layout.lstContact.top(), 2445);
    EXPECT_EQ(layout.lstContact.height(), 0);
    EXPECT_EQ(layout.txtInfoReceived.top(), 2445);
    EXPECT_EQ(layout.txtInfoReceived.height(), 0);
    EXPECT_EQ(lineY(layout.line3), 2445 + 5);
    // Measured from the placed (empty) received panel, not from a negative height.
    EXPECT_EQ(layout.txtInfo.top(), 2445 + 50);
    EXPECT_EQ(layout.txtInfo.height(), 0);
    EXPECT_EQ(layout.txtAddress.width(), 1500 - 120 - 255 - 90);

    // Just enough room for a received panel but not for the sent one.
    LayoutInput tight = clientArea(640, 0, 10);
    tight.windowHeight = 1205 + 50 + 2 * 40 + 250;
    const MainLayout split = layOutMainWindow(tight);
    EXPECT_EQ(split.txtInfoReceived.height(), 40);
    EXPECT_EQ(split.txtInfo.height(), 0);
    EXPECT_EQ(split.lstContact.height(), 80);
}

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

    for (const LayoutInput& input : {empty, negative, wideMetrics, huge}) {
        SCOPED_TRACE(testing::Message() << input.windowWidth << "x" << input.windowHeight);
        const MainLayout layout = layOutMainWindow(input);
        for (const QRect& rect : {layout.pictExit, layout.txtAddress, layout.lstContact,
                                  layout.Label1, layout.txtInfoReceived, layout.txtInfo}) {
            EXPECT_GE(rect.width(), 0);
            EXPECT_GE(rect.height(), 0);
            EXPECT_GE(rect.right(), rect.left() - 1);  // no wrap-around in QRect
            EXPECT_GE(rect.bottom(), rect.top() - 1);
        }
    }
    const MainLayout empties = layOutMainWindow(empty);
    EXPECT_EQ(empties.txtAddress.height(), 0);
    EXPECT_EQ(empties.Label1, QRect(0, 0, 0, 0));
    EXPECT_EQ(empties.lstContact.width(), 50);
}

}  // namespace
