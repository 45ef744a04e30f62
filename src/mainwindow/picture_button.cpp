/*
 * Redraws the button's picture whenever its size or colours change, so the icon fills the button
 * in the current colours; moving the pointer onto it emits hovered with the tooltip.
 */
#include "mainwindow/picture_button.h"

#include <QEnterEvent>
#include <QResizeEvent>

namespace mainwindow {

PictureButton::PictureButton(Picture picture, const QString& tooltip, QWidget* parent)
    : QToolButton(parent), picture_(picture) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void PictureButton::setColours(const QColor& fore, const QColor& back) {
    fore_ = fore;
    back_ = back;
    redraw();
}

void PictureButton::enterEvent(QEnterEvent* event) {
    QToolButton::enterEvent(event);
    emit hovered(toolTip());
}

void PictureButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    redraw();
}

void PictureButton::redraw() {
    // The picture leaves 2 pixels on each side: a 64×64 button gets a 60×60 picture, while a
    // button of 4 pixels or less gets none and keeps its old icon.
    const QSize inner = size() - QSize(4, 4);
    if (inner.width() <= 0 || inner.height() <= 0) {
        return;
    }
    setIconSize(inner);
    setIcon(QIcon(drawPicture(picture_, inner, fore_, back_, devicePixelRatioF())));
}

}  // namespace mainwindow
