#include "mainwindow/picture_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace mainwindow {
namespace {

// Every picture is drawn on a 120 x 90 design box (about the buttons' own shape), which is
// scaled to fit the pixmap without distortion and centred in it.
constexpr qreal kBoxWidth = 120.0;
constexpr qreal kBoxHeight = 90.0;
// Stroke width in design units: a tenth of the box height.
constexpr qreal kStroke = 9.0;
// The largest pixmap side, in device pixels, that is worth allocating for a button.
constexpr qreal kMaxDeviceSide = 16384.0;

// What each drawing function gets: a painter already mapped onto the design box, with the
// picture's colours and stroke width in design units.
struct Canvas {
    QPainter& p;
    QColor fore;
    QColor back;
    qreal stroke;

    void strokeWith(qreal width, Qt::PenCapStyle cap = Qt::RoundCap) const {
        p.setPen(QPen(fore, width, Qt::SolidLine, cap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    void fillOnly(const QColor& colour) const {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
    }
};

// A telephone handset lying flat with its cups facing down, centred on the origin and
// 100 x 36 units: an arch whose two feet are the earpiece and the mouthpiece.
QPainterPath handsetPath() {
    QPainterPath handset;
    handset.moveTo(-50, 12);
    handset.lineTo(-50, 0);
    handset.cubicTo(-50, -32, 50, -32, 50, 0);
    handset.lineTo(50, 12);
    handset.lineTo(24, 12);
    handset.lineTo(24, 2);
    handset.cubicTo(14, -12, -14, -12, -24, 2);
    handset.lineTo(-24, 12);
    handset.closeSubpath();
    return handset;
}

// A filled arrow on the vertical line x from `tail` to `tip` (tip above or below tail).
void drawVerticalArrow(const Canvas& c, qreal x, qreal tail, qreal tip) {
    const qreal dir = tip < tail ? -1.0 : 1.0;
    const qreal headLength = 26;
    const qreal headHalfWidth = 15;
    c.strokeWith(c.stroke * 1.2, Qt::FlatCap);
    c.p.drawLine(QPointF(x, tail), QPointF(x, tip - dir * headLength * 0.5));
    c.fillOnly(c.fore);
    c.p.drawPolygon(QPolygonF({QPointF(x, tip), QPointF(x - headHalfWidth, tip - dir * headLength),
                               QPointF(x + headHalfWidth, tip - dir * headLength)}));
}

// The handset filled, its corners softened by a thin round-joined outline.
void drawHandset(const Canvas& c) {
    c.strokeWith(4);
    c.p.setBrush(c.fore);
    c.p.drawPath(handsetPath());
}

// The handset tilted as if held to the ear: earpiece up-left, mouthpiece down-right.
void drawTiltedHandset(const Canvas& c, QPointF centre, qreal scale) {
    c.p.save();
    c.p.translate(centre);
    c.p.scale(scale, scale);
    c.p.rotate(-135);
    drawHandset(c);
    c.p.restore();
}

void drawCall(const Canvas& c) {
    drawTiltedHandset(c, QPointF(60, 47), 1.05);
}

void drawAnswer(const Canvas& c) {
    drawTiltedHandset(c, QPointF(42, 47), 0.85);
    drawVerticalArrow(c, 102, 84, 6);
}

// The handset put down flat on its cradle, with the arrow pointing down beside it.
void drawHangUp(const Canvas& c) {
    c.p.save();
    c.p.translate(42, 58);
    c.p.scale(0.8, 0.8);
    drawHandset(c);
    c.p.restore();
    drawVerticalArrow(c, 104, 6, 84);
}

// A plus or minus sign centred on `at`, `half` units from the centre to each end.
void drawSign(const Canvas& c, QPointF at, qreal half, bool plus) {
    c.strokeWith(c.stroke, Qt::FlatCap);
    c.p.drawLine(at - QPointF(half, 0), at + QPointF(half, 0));
    if (plus) {
        c.p.drawLine(at - QPointF(0, half), at + QPointF(0, half));
    }
}

// An envelope with a plus badge cut into its top right corner.
void drawNewMessage(const Canvas& c) {
    const QRectF envelope(6, 24, 88, 60);
    c.strokeWith(c.stroke);
    c.p.drawRect(envelope);
    c.p.drawPolyline(
        QPolygonF({envelope.topLeft(), QPointF(envelope.center().x(), 58), envelope.topRight()}));
    const QPointF badge(100, 22);
    c.fillOnly(c.back);
    c.p.drawEllipse(badge, 20, 20);
    drawSign(c, badge, 12, true);
}

// A person seen from the front: a round head over rounded shoulders, standing on
// `baseline`. With `rim`, a background-coloured outline parts it from anyone behind.
void drawPerson(const Canvas& c, qreal x, qreal baseline, qreal height, bool rim) {
    const qreal headRadius = height * 0.21;
    const qreal shoulderWidth = height * 0.86;
    const qreal shoulderTop = baseline - height * 0.48;
    const qreal roundness = shoulderWidth * 0.42;
    QPainterPath body;
    body.addEllipse(QPointF(x, baseline - height + headRadius), headRadius, headRadius);
    QPainterPath shoulders;
    shoulders.moveTo(x - shoulderWidth / 2, baseline);
    shoulders.lineTo(x - shoulderWidth / 2, shoulderTop + roundness);
    shoulders.arcTo(QRectF(x - shoulderWidth / 2, shoulderTop, shoulderWidth, roundness * 2), 180,
                    -180);
    shoulders.lineTo(x + shoulderWidth / 2, baseline);
    shoulders.closeSubpath();
    body = body.united(shoulders);
    if (rim) {
        c.p.setPen(QPen(c.back, c.stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.p.setBrush(c.fore);
    } else {
        c.fillOnly(c.fore);
    }
    c.p.drawPath(body);
}

void drawContacts(const Canvas& c) {
    drawPerson(c, 42, 80, 64, false);
    drawPerson(c, 76, 86, 76, true);
}

// A clock face.
void drawHistory(const Canvas& c) {
    const QPointF centre(60, 45);
    const qreal radius = 38;
    c.strokeWith(c.stroke);
    c.p.drawEllipse(centre, radius, radius);
    // Hour marks at 12, 3, 6 and 9.
    c.strokeWith(c.stroke * 0.7, Qt::FlatCap);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const qreal angle = quarter * std::numbers::pi / 2;
        const QPointF unit(std::sin(angle), -std::cos(angle));
        c.p.drawLine(centre + unit * (radius - 4), centre + unit * (radius - 11));
    }
    // Four o'clock: a long minute hand upright and a short hour hand down to the right.
    c.strokeWith(c.stroke);
    c.p.drawLine(centre, centre + QPointF(0, -25));
    c.p.drawLine(centre, centre + QPointF(17, 10));
}

// A bold capital A, `height` units tall, standing on `baseline` with its left foot at x:
// an outline with a triangular counter, in the proportions of a bold sans-serif letter.
void drawLetterA(const Canvas& c, qreal x, qreal baseline, qreal height) {
    const auto at = [&](qreal u, qreal v) {
        return QPointF(x + u * height, baseline - v * height);
    };
    QPainterPath letter;
    letter.setFillRule(Qt::OddEvenFill);
    letter.addPolygon(QPolygonF({at(0, 0), at(0.34, 1), at(0.56, 1), at(0.90, 0), at(0.67, 0),
                                 at(0.60, 0.22), at(0.30, 0.22), at(0.23, 0), at(0, 0)}));
    letter.addPolygon(QPolygonF({at(0.35, 0.40), at(0.45, 0.73), at(0.55, 0.40), at(0.35, 0.40)}));
    c.fillOnly(c.fore);
    c.p.drawPath(letter);
}

void drawLarger(const Canvas& c) {
    drawLetterA(c, 8, 84, 78);
    drawSign(c, QPointF(100, 24), 15, true);
}

void drawSmaller(const Canvas& c) {
    drawLetterA(c, 24, 84, 46);
    drawSign(c, QPointF(100, 24), 15, false);
}

// A bold cross in a square frame.
void drawExit(const Canvas& c) {
    const QRectF frame(22, 6, 76, 78);
    c.strokeWith(c.stroke);
    c.p.drawRoundedRect(frame, 8, 8);
    const QRectF cross = frame.adjusted(20, 20, -20, -20);
    c.strokeWith(c.stroke * 1.3);
    c.p.drawLine(cross.topLeft(), cross.bottomRight());
    c.p.drawLine(cross.topRight(), cross.bottomLeft());
}

using DrawFunction = void (*)(const Canvas&);

// In the order of the Picture enum.
constexpr std::array<DrawFunction, 9> kDrawings = {
    drawCall,    drawAnswer, drawHangUp,  drawNewMessage, drawContacts,
    drawHistory, drawLarger, drawSmaller, drawExit,
};
static_assert(kDrawings.size() == static_cast<std::size_t>(Picture::Exit) + 1);

}  // namespace

QPixmap drawPicture(Picture which, QSize size, const QColor& fore, const QColor& back,
                    qreal devicePixelRatio) {
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio <= 0) {
        devicePixelRatio = 1.0;
    }
    if (size.isEmpty()) {
        return QPixmap();
    }
    // Checked in floating point first: the device size of a huge request overflows int.
    if (size.width() * devicePixelRatio > kMaxDeviceSide ||
        size.height() * devicePixelRatio > kMaxDeviceSide) {
        qWarning("drawPicture: %d x %d at ratio %g is too large to draw", size.width(),
                 size.height(), devicePixelRatio);
        return QPixmap();
    }
    QPixmap pixmap(size * devicePixelRatio);
    if (pixmap.isNull()) {
        return pixmap;
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(back);

    const auto index = static_cast<std::size_t>(which);
    if (index >= kDrawings.size()) {
        return pixmap;
    }

    // A margin all round keeps every stroke off the button's edge; the clip makes sure even
    // the thick minimum stroke of a tiny picture cannot reach it.
    const QRectF outer(QPointF(0, 0), QSizeF(size));
    const qreal margin = std::max(2.0, 0.06 * std::min(outer.width(), outer.height()));
    const QRectF inner = outer.adjusted(margin, margin, -margin, -margin);
    if (inner.isEmpty()) {
        return pixmap;
    }
    const qreal scale = std::min(inner.width() / kBoxWidth, inner.height() / kBoxHeight);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(inner);
    painter.translate(inner.center());
    painter.scale(scale, scale);
    painter.translate(-kBoxWidth / 2, -kBoxHeight / 2);
    const Canvas canvas{painter, fore, back, std::max(kStroke, 2.0 / scale)};
    kDrawings[index](canvas);
    return pixmap;
}

}  // namespace mainwindow
