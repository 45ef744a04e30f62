/*
 * Finds a top-level window by title and brings a window to the front.
 */
#include "mainwindow/foreground.h"

#include <QApplication>
#include <QWidget>

namespace mainwindow {

QWidget* FindWindowByTitle(const QString& text) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->windowTitle() == text) {
            return window;
        }
    }
    // The second pass runs only when no title matched exactly, so an exact match wins over an
    // earlier partial one.
    for (QWidget* window : windows) {
        if (window->windowTitle().contains(text)) {
            return window;
        }
    }
    return nullptr;
}

void BringToForeground(QWidget* window) {
    if (!window) {
        return;
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
}

}  // namespace mainwindow
