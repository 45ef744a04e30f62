#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

// The pictures of the main window's nine picture buttons, drawn by the program itself so
// they stay sharp at any size and always use the user's own colours.
namespace mainwindow {

enum class Picture {
    Call,        // "Volat": a handset
    Answer,      // "Přijmout": a handset lifted, arrow up
    HangUp,      // "Zavěsit": a handset put down, arrow down
    NewMessage,  // "Nová zpráva": an envelope
    Contacts,    // "Kontakty": two people
    History,     // "Historie": a clock face
    Larger,      // "Zvětšit": a big letter A with a plus
    Smaller,     // "Zmenšit": a small letter A with a minus
    Exit,        // "Uzavřít": a cross in a frame
};

// The picture `which` at `size` (device-independent pixels, scaled for `devicePixelRatio`),
// drawn with thick strokes in `fore` on a filled `back`.
QPixmap drawPicture(Picture which, QSize size, const QColor& fore, const QColor& back,
                    qreal devicePixelRatio = 1.0);

}  // namespace mainwindow
