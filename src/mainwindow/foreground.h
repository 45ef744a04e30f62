#pragma once

#include <QString>

class QWidget;

// Finding the program's top-level windows by title and bringing one to the front.
namespace mainwindow {

// The top-level window titled exactly `text`; else the first one found whose
// title contains `text`, case-sensitive; else null. Hidden windows count too.
QWidget* FindWindowByTitle(const QString& text);

// Shows `window` in front and gives it the keyboard focus; nothing for null.
void BringToForeground(QWidget* window);

}  // namespace mainwindow
