#pragma once

#include <QColor>

class QWidget;
struct CommonPreferences;

// A colour of the shared preferences (0x00BBGGRR) as Qt's colour.
QColor colourOf(quint32 bgr);

// Paints a window and the controls in it in the text colour on the background colour of
// the shared preferences, selections inverted.
void applyUiColours(QWidget* window, const CommonPreferences& preferences);
