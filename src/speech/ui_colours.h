#pragma once

#include <QColor>

class QAbstractScrollArea;
class QWidget;
namespace speech {
struct CommonPreferences;
}

namespace speech {

// A colour of the shared preferences (0x00BBGGRR) as Qt's colour.
QColor colourOf(quint32 bgr);

// Paints a window and the controls in it in the text colour on the background colour of
// the shared preferences, selections inverted.
void applyUiColours(QWidget* window, const CommonPreferences& preferences);

// Draws the scroll bars of a list or text box in the same colours: the track framed in the
// text colour over the control's full height, the handle and arrows filled with it. The
// default look is dark grey on black, where the track cannot be told from the handle.
void applyScrollBarColours(QAbstractScrollArea* area, const CommonPreferences& preferences);

}  // namespace speech
