#pragma once

#include <QLine>
#include <QRect>

// Where the main window's controls go, computed from the window's size and the text size.
// All values are twips (1/1440 inch); the window converts them to pixels through the
// screen's resolution. Pure: the same input always gives the same placement.
namespace mainwindow {

// Sizes of the window's non-client parts, in twips. The window lays its controls out in
// its client area, where most of them are 0.
struct LayoutMetrics {
    int borderWidth = 0;       // horizontal
    int frameWidth = 0;        // horizontal
    int scrollArrowWidth = 0;  // horizontal: width of a scroll-bar arrow
    int borderHeight = 0;      // vertical
};

// A picture button's design-time size (twips).
inline constexpr int kPictureWidth = 1095;
inline constexpr int kPictureHeight = 855;

struct LayoutInput {
    int windowWidth = 0;
    int windowHeight = 0;
    QRect pictLeft{0, 0, kPictureWidth, kPictureHeight};  // the first picture button's place
    int pictExitWidth = kPictureWidth;                    // PictExit's current width
    int fontSize = 0;  // points: the text size of the address box and label
    // The smallest heights that still show one line of the current font with the control's
    // frame (measured by the window); the rows never get smaller than these.
    int addressMinHeight = 0;
    int labelMinHeight = 0;
    LayoutMetrics metrics;
};

struct MainLayout {
    int pictTop = 0;  // every picture button's top
    QRect pictExit;   // the one button placed at the right
    QLine line1, line2, line3;
    QRect txtAddress;
    QRect lstOpenContact;
    QRect lstContact;
    QRect Label1;
    QRect txtInfoReceived;
    QRect txtInfo;
    QRect lstRss;
};

// PictExit's size once placed.
inline constexpr int kPictExitWidth = 1075;
inline constexpr int kPictExitHeight = 855;

MainLayout layOutMainWindow(const LayoutInput& input);

}  // namespace mainwindow
