#pragma once

#include <QColor>
#include <QToolButton>

#include "mainwindow/picture_art.h"

// One of the main window's picture buttons: a large picture for the mouse, named by its
// tooltip for screen readers. It takes no keyboard focus (the menus and keys reach every
// command); moving the mouse onto it reports its tooltip so the window can speak it.
namespace mainwindow {

class PictureButton : public QToolButton {
    Q_OBJECT
  public:
    PictureButton(Picture picture, const QString& tooltip, QWidget* parent);
    void setColours(const QColor& fore, const QColor& back);

  signals:
    void hovered(const QString& tooltip);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void redraw();
    Picture picture_;
    QColor fore_{Qt::yellow};
    QColor back_{Qt::black};
};

}  // namespace mainwindow
