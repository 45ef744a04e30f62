// Places the controls of the main window by the twips layout, in the client area.
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>

#include "mainwindow/frm_main.h"
#include "mainwindow/main_layout.h"
#include "mainwindow/picture_button.h"

namespace mainwindow {

namespace {

// A twip is 1/1440 inch, so dividing by the logical DPI gives twips per pixel.
constexpr double kTwipsPerInch = 1440.0;

struct TwipScale {
    // The default 15 equals 1440/96, which is a 96 DPI screen. It stays in place when a DPI reads
    // as not positive.
    double x = 15.0;  // twips per pixel, horizontally
    double y = 15.0;  // and vertically

    // Rounds to the nearest value. For example, 1095 twips at 15 per pixel become 73 pixels.
    int toPixelsX(int twips) const { return qRound(twips / x); }
    int toPixelsY(int twips) const { return qRound(twips / y); }
    int toTwipsX(int pixels) const { return qRound(pixels * x); }
    int toTwipsY(int pixels) const { return qRound(pixels * y); }
    // Width and height are converted on their own rather than from the right and bottom edges, so
    // rounding does not move a control's size with its position.
    QRect toPixels(const QRect& r) const {
        return {toPixelsX(r.left()), toPixelsY(r.top()), toPixelsX(r.width()),
                toPixelsY(r.height())};
    }
};

TwipScale scaleOf(const QWidget* widget) {
    TwipScale scale;
    // Both DPIs must be positive to replace the default. For example, 120 DPI gives 12 twips per
    // pixel.
    if (widget->logicalDpiX() > 0 && widget->logicalDpiY() > 0) {
        scale.x = kTwipsPerInch / widget->logicalDpiX();
        scale.y = kTwipsPerInch / widget->logicalDpiY();
    }
    return scale;
}

// The height a control needs to show one line of `font` inside its frame, in pixels.
int oneLineHeight(const QWidget* control, const QFont& font) {
    // The font's line height, plus the style's frame width on each side, plus 4 pixels of margin.
    return QFontMetrics(font).height() +
           2 * control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control) + 4;
}

QFont withPointSize(QFont font, int points) {
    font.setPointSize(points);
    return font;
}

void placeLine(QFrame* line, const QLine& twips, const TwipScale& scale) {
    // At least 2 pixels thick and centred on the line's y. The width spans x1 to x2, so x2 must
    // not lie left of x1.
    const int thickness = qMax(2, line->lineWidth());
    line->setGeometry(scale.toPixelsX(twips.x1()), scale.toPixelsY(twips.y1()) - thickness / 2,
                      scale.toPixelsX(twips.x2() - twips.x1()), thickness);
}

}  // namespace

// What the layout needs to know about the window, for a text size of `fontSize` points.
mainwindow::LayoutInput frmMain::layoutInput(int fontSize) const {
    const QWidget* area = centralWidget();
    const TwipScale scale = scaleOf(area);
    mainwindow::LayoutInput in;
    in.windowWidth = scale.toTwipsX(area->width());
    in.windowHeight = scale.toTwipsY(area->height());
    // Before the exit button has a width, its design width of 1095 twips is used, passed through
    // pixels so it rounds like a real width.
    in.pictExitWidth =
        scale.toTwipsX(PictExit->width() > 0 ? PictExit->width() : scale.toPixelsX(1095));
    in.fontSize = fontSize;
    // Heights are measured with the font at the requested size, not the current one, so a size can
    // be tried before it is applied.
    in.addressMinHeight =
        scale.toTwipsY(oneLineHeight(txtAddress, withPointSize(txtAddress->font(), fontSize)));
    in.labelMinHeight =
        scale.toTwipsY(oneLineHeight(Label1, withPointSize(Label1->font(), fontSize)));
    in.metrics.scrollArrowWidth =
        scale.toTwipsX(area->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return in;
}

// Whether text of `points` still leaves the contact list room for two lines in this window.
bool frmMain::roomForTextSize(int points) const {
    // Without the central area or the contact list, every size counts as fitting.
    if (!centralWidget() || !lstContact) {
        return true;
    }
    const TwipScale scale = scaleOf(centralWidget());
    const mainwindow::MainLayout out = mainwindow::layOutMainWindow(layoutInput(points));
    const int line = QFontMetrics(withPointSize(lstContact->font(), points)).height();
    // The whole layout is run for the candidate size. For example, a 16-pixel line needs a list at
    // least 32 pixels tall.
    return scale.toPixelsY(out.lstContact.height()) >= 2 * line;
}

void frmMain::Layout() {
    QWidget* area = centralWidget();
    if (!area || !txtAddress) {
        return;
    }
    const TwipScale scale = scaleOf(area);
    const mainwindow::MainLayout out =
        mainwindow::layOutMainWindow(layoutInput(txtAddress->font().pointSize()));

    for (mainwindow::PictureButton* button : {PictLeft, PictRight, PictRefresh, PictOpen, PictFind,
                                              PictRead, PictLarger, PictSmaller}) {
        // Each button keeps the left edge stored in its "designLeft" property. Only the top comes
        // from the layout, and the size is fixed at 1095 by 855 twips (73 by 57 pixels at 96 DPI).
        const int left = button->property("designLeft").toInt();
        button->setGeometry(scale.toPixels(QRect(left, out.pictTop, 1095, 855)));
    }
    PictExit->setGeometry(scale.toPixels(out.pictExit));
    placeLine(Line1, out.line1, scale);
    placeLine(Line2, out.line2, scale);
    placeLine(Line3, out.line3, scale);
    txtAddress->setGeometry(scale.toPixels(out.txtAddress));
    lstOpenContact->setGeometry(scale.toPixels(out.lstOpenContact));
    lstContact->setGeometry(scale.toPixels(out.lstContact));
    Label1->setGeometry(scale.toPixels(out.Label1));
    txtInfoReceived->setGeometry(scale.toPixels(out.txtInfoReceived));
    txtInfo->setGeometry(scale.toPixels(out.txtInfo));
    lstRss->setGeometry(scale.toPixels(out.lstRss));
}

}  // namespace mainwindow
