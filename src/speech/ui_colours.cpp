/*
 * Converts the shared preference colours, stored as 0x00BBGGRR integers, into Qt colours and
 * applies them two ways: as palette roles on a window and its children, and as a generated style
 * sheet on a scroll area's two bars. Both routines read the same two preference fields and return
 * without effect for a null pointer.
 */
#include "speech/ui_colours.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QScrollBar>
#include <QWidget>

#include "speech/common_preferences.h"

namespace speech {

QColor colourOf(quint32 bgr) {
    // Red is the low byte: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF; the top byte is
    // ignored.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

void applyUiColours(QWidget* window, const CommonPreferences& preferences) {
    if (!window) {
        return;
    }
    const QColor fore = colourOf(preferences.UiForeColor);
    const QColor back = colourOf(preferences.UiBackColor);
    // Starting from the window's current palette keeps every role not set below.
    QPalette palette = window->palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, back);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, fore);
    }
    // Selections swap the pair, giving background-coloured text on the text colour.
    palette.setColor(QPalette::Highlight, fore);
    palette.setColor(QPalette::HighlightedText, back);
    window->setPalette(palette);
    // Makes the window fill its area with the Window role, now the background colour.
    window->setAutoFillBackground(true);
}

void applyScrollBarColours(QAbstractScrollArea* area, const CommonPreferences& preferences) {
    if (!area) {
        return;
    }
    const QString fore = colourOf(preferences.UiForeColor).name();
    const QString back = colourOf(preferences.UiBackColor).name();
    // %1 is the text colour, %2 the background; the 24px end margins hold the 22px arrow buttons,
    // which subcontrol-origin places in the margin.
    const QString sheet =
        QStringLiteral(
            "QScrollBar { background: %2; border: 2px solid %1; }"
            "QScrollBar:vertical { width: 24px; margin: 24px 0 24px 0; }"
            "QScrollBar:horizontal { height: 24px; margin: 0 24px 0 24px; }"
            "QScrollBar::handle { background: %1; }"
            "QScrollBar::handle:vertical { min-height: 32px; }"
            "QScrollBar::handle:horizontal { min-width: 32px; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: %2; }"
            "QScrollBar::add-line, QScrollBar::sub-line { background: %1;"
            " subcontrol-origin: margin; }"
            "QScrollBar::add-line:vertical { height: 22px; subcontrol-position: bottom; }"
            "QScrollBar::sub-line:vertical { height: 22px; subcontrol-position: top; }"
            "QScrollBar::add-line:horizontal { width: 22px; subcontrol-position: right; }"
            "QScrollBar::sub-line:horizontal { width: 22px; subcontrol-position: left; }")
            .arg(fore, back);
    // On the bars only: a style sheet on the control would stop its palette and font.
    area->verticalScrollBar()->setStyleSheet(sheet);
    area->horizontalScrollBar()->setStyleSheet(sheet);
}

}  // namespace speech
