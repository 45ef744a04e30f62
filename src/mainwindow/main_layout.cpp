#include "mainwindow/main_layout.h"

#include <QtGlobal>
#include <algorithm>

namespace mainwindow {
namespace {

// The arithmetic runs in 64 bits and each result is bounded to ±2^29 before it becomes a
// QRect or QLine: QRect stores left + width − 1, which must stay inside int even for
// absurd window or text sizes.
constexpr qint64 kLimit = qint64{1} << 29;

int bounded(qint64 value) {
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// A window too small for the text size would otherwise get negative sizes, and a control
// with a negative size vanishes or misbehaves; it gets size 0 instead. Positions are never
// clamped, so each control stays where the layout puts it.
qint64 size(qint64 value) {
    return std::max<qint64>(value, 0);
}

// A control as placed. Later controls are measured from the placed ones, so they read
// the clamped sizes.
struct Box {
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;

    qint64 right() const { return left + width; }
    qint64 bottom() const { return top + height; }
    QRect rect() const {
        return QRect(bounded(left), bounded(top), bounded(width), bounded(height));
    }
};

QLine across(qint64 windowWidth, qint64 y) {
    return QLine(0, bounded(y), bounded(windowWidth), bounded(y));
}

}  // namespace

MainLayout layOutMainWindow(const LayoutInput& input) {
    const qint64 width = input.windowWidth;
    const qint64 height = input.windowHeight;
    const qint64 font = input.fontSize;
    const LayoutMetrics& m = input.metrics;
    const qint64 sideBorders = 2 * qint64{m.borderWidth};
    const qint64 sideFrames = 2 * qint64{m.frameWidth};

    const qint64 pictTop = input.pictLeft.top();
    // top() + height(), taken from bottom() so that no int sum can overflow.
    const qint64 pictRowBottom = qint64{input.pictLeft.bottom()} + 1;

    const Box pictExit{width - input.pictExitWidth - sideBorders - sideFrames, pictTop,
                       kPictExitWidth, kPictExitHeight};

    const Box address{100, pictRowBottom + 50,
                      size(width - sideBorders - m.scrollArrowWidth - sideFrames),
                      size(std::max(font * 20, qint64{input.addressMinHeight}))};
    const qint64 line1 = address.bottom();

    Box contact{100, line1 + 100, size(address.right() - 50), 0};

    // The label sits at the bottom of the area, whatever is above it.
    const qint64 labelHeight = size(std::max(font * 25, qint64{input.labelMinHeight}));
    const Box label{0, height - labelHeight - 2 * qint64{m.borderHeight}, size(width - sideBorders),
                    labelHeight};

    // The conversation panels share the space between the contact list's top and the
    // label; the one with the text being written is 50 twips shorter.
    const Box received{contact.left, contact.top, contact.width,
                       size((label.top - contact.top - 50) / 2)};
    const Box sent{received.left, received.bottom() + 50, contact.width,
                   size(received.height - 50)};

    contact.height = size(label.top - contact.top - 50);

    MainLayout layout;
    layout.pictTop = bounded(pictTop);
    layout.pictExit = pictExit.rect();
    layout.line2 = across(width, pictRowBottom);
    layout.txtAddress = address.rect();
    layout.lstOpenContact = layout.txtAddress;
    layout.line1 = across(width, line1);
    layout.lstContact = contact.rect();
    layout.Label1 = label.rect();
    layout.txtInfoReceived = received.rect();
    layout.line3 = across(width, received.bottom() + 5);
    layout.txtInfo = sent.rect();
    layout.lstRss = layout.lstContact;
    return layout;
}

}  // namespace mainwindow
