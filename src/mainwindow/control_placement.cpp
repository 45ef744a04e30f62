/*
 * Converts between the pixel geometry of the main window's client area and the twips used by
 * layOutMainWindow. It measures the area and the one-line control heights in twips, runs the
 * layout, and turns each resulting rectangle back into pixels. roomForTextSize runs the same
 * layout for a trial point size without moving anything. placeControls applies the layout for the
 * current font size.
 */
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>

#include "mainwindow/control_placement.h"
#include "mainwindow/main_layout.h"
#include "mainwindow/main_widgets.h"
#include "mainwindow/picture_button.h"

namespace mainwindow {

namespace {

constexpr double kTwipsPerInch = 1440.0;

// At 96 logical DPI, 1440/96 gives 15 twips per pixel; that is the default used when the widget
// reports no DPI.
struct TwipScale {
    double x = 15.0;  // twips per pixel, horizontally
    double y = 15.0;  // and vertically

    // Each value rounds on its own, so a rectangle's pixel right edge may differ by one from its
    // twip right edge converted directly.
    int toPixelsX(int twips) const { return qRound(twips / x); }
    int toPixelsY(int twips) const { return qRound(twips / y); }
    int toTwipsX(int pixels) const { return qRound(pixels * x); }
    int toTwipsY(int pixels) const { return qRound(pixels * y); }
    QRect toPixels(const QRect& r) const {
        return {toPixelsX(r.left()), toPixelsY(r.top()), toPixelsX(r.width()),
                toPixelsY(r.height())};
    }
};

TwipScale scaleOf(const QWidget* widget) {
    TwipScale scale;
    // At 120 DPI, 1440/120 gives 12 twips per pixel. A zero DPI keeps the default of 15 instead of
    // dividing by zero.
    if (widget->logicalDpiX() > 0 && widget->logicalDpiY() > 0) {
        scale.x = kTwipsPerInch / widget->logicalDpiX();
        scale.y = kTwipsPerInch / widget->logicalDpiY();
    }
    return scale;
}

// The height a control needs to show one line of `font` inside its frame, in pixels.
int oneLineHeight(const QWidget* control, const QFont& font) {
    // Font height, plus the frame on both sides, plus 4 pixels; for example, a 20-pixel font with
    // a 1-pixel frame needs 26 pixels.
    return QFontMetrics(font).height() +
           2 * control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control) + 4;
}

QFont withPointSize(QFont font, int points) {
    font.setPointSize(points);
    return font;
}

void placeLine(QFrame* line, const QLine& twips, const TwipScale& scale) {
    // At least 2 pixels thick, and centred on the layout's y by moving up half the thickness.
    const int thickness = qMax(2, line->lineWidth());
    line->setGeometry(scale.toPixelsX(twips.x1()), scale.toPixelsY(twips.y1()) - thickness / 2,
                      scale.toPixelsX(twips.x2() - twips.x1()), thickness);
}

// What the layout needs to know about the client area, for a text size of `fontSize` points.
LayoutInput layoutInput(const MainWidgets& w, int fontSize) {
    const QWidget* area = w.area;
    const TwipScale scale = scaleOf(area);
    LayoutInput in;
    in.windowWidth = scale.toTwipsX(area->width());
    in.windowHeight = scale.toTwipsY(area->height());
    // A zero button width falls back to kPictureWidth, converted to pixels and back, so both
    // branches round alike.
    in.pictExitWidth = scale.toTwipsX(w.PictExit->width() > 0 ? w.PictExit->width()
                                                              : scale.toPixelsX(kPictureWidth));
    in.fontSize = fontSize;
    in.addressMinHeight =
        scale.toTwipsY(oneLineHeight(w.txtAddress, withPointSize(w.txtAddress->font(), fontSize)));
    in.labelMinHeight =
        scale.toTwipsY(oneLineHeight(w.Label1, withPointSize(w.Label1->font(), fontSize)));
    // The extent is asked of the style without a widget, so it is the style's default rather than
    // the list's own.
    in.metrics.scrollArrowWidth =
        scale.toTwipsX(area->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return in;
}

}  // namespace

bool roomForTextSize(const MainWidgets& w, int points) {
    // Without these widgets there is nothing to measure, so any size is allowed.
    if (!w.area || !w.lstContact) {
        return true;
    }
    const TwipScale scale = scaleOf(w.area);
    const MainLayout out = layOutMainWindow(layoutInput(w, points));
    const int line = QFontMetrics(withPointSize(w.lstContact->font(), points)).height();
    // Example: with 16-pixel lines the list must get at least 32 pixels, or the trial size is
    // refused.
    return scale.toPixelsY(out.lstContact.height()) >= 2 * line;
}

void placeControls(const MainWidgets& w) {
    if (!w.area || !w.txtAddress) {
        return;
    }
    const TwipScale scale = scaleOf(w.area);
    // The point size of txtAddress serves as the current text size for the whole layout.
    const MainLayout out = layOutMainWindow(layoutInput(w, w.txtAddress->font().pointSize()));
    // Each picture button other than PictExit keeps the left from its designLeft property and
    // shares the layout's top. PictExit gets its own rectangle from the layout.
    for (PictureButton* button : w.pictures()) {
        if (button == w.PictExit) {
            continue;
        }
        const int left = button->property("designLeft").toInt();
        button->setGeometry(
            scale.toPixels(QRect(left, out.pictTop, kPictureWidth, kPictureHeight)));
    }
    w.PictExit->setGeometry(scale.toPixels(out.pictExit));
    placeLine(w.Line1, out.line1, scale);
    placeLine(w.Line2, out.line2, scale);
    placeLine(w.Line3, out.line3, scale);
    w.txtAddress->setGeometry(scale.toPixels(out.txtAddress));
    w.lstOpenContact->setGeometry(scale.toPixels(out.lstOpenContact));
    w.lstContact->setGeometry(scale.toPixels(out.lstContact));
    w.Label1->setGeometry(scale.toPixels(out.Label1));
    w.txtInfoReceived->setGeometry(scale.toPixels(out.txtInfoReceived));
    w.txtInfo->setGeometry(scale.toPixels(out.txtInfo));
    w.lstRss->setGeometry(scale.toPixels(out.lstRss));
}

}  // namespace mainwindow
