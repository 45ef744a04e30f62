#pragma once

namespace mainwindow {

struct MainWidgets;

// Places the main window's controls in its client area by the twips layout
// (main_layout.h), for the text size the controls have now.
void placeControls(const MainWidgets& widgets);

// Whether text of `points` still leaves the contact list room for two lines in the client
// area as it is now.
bool roomForTextSize(const MainWidgets& widgets, int points);

}  // namespace mainwindow
