#include "speech/ui_colours.h"

#include <QPalette>
#include <QWidget>

#include "speech/common_preferences.h"

QColor colourOf(quint32 bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

void applyUiColours(QWidget* window, const CommonPreferences& preferences) {
    if (!window) {
        return;
    }
    const QColor fore = colourOf(preferences.UiForeColor);
    const QColor back = colourOf(preferences.UiBackColor);
    QPalette palette = window->palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, back);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, fore);
    }
    palette.setColor(QPalette::Highlight, fore);
    palette.setColor(QPalette::HighlightedText, back);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}
