#pragma once

namespace speech {
class ReaderBridge;
struct CommonPreferences;
}  // namespace speech

namespace mainwindow {

// Opens the help page in the configured help viewer; when the registry names none, with the
// desktop's own handler for web pages. A viewer that cannot be started is reported through
// `reader` (may be null).
void openHelpPage(const speech::CommonPreferences& preferences, speech::ReaderBridge* reader);

}  // namespace mainwindow
