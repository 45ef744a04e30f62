#pragma once

#include <QList>
#include <functional>

class QWidget;

namespace app {
class cSetting;
}

namespace mainwindow {

// The text size of the main window's controls (the InfoTextSize setting) and the commands
// that change it in steps of five points.
class TextSize {
  public:
    struct Deps {
        app::cSetting& settings;
        QList<QWidget*> controls;          // the controls whose text has the size
        std::function<bool(int)> roomFor;  // whether the window has room for text of n points
        std::function<void()> relayout;
    };

    static constexpr int kMaxTextSize = 200;  // CommandLarger never goes past this (points)

    explicit TextSize(Deps deps);

    void SetFontSizes();
    // Larger by 5 points, as long as the contact list keeps room for two lines of the
    // larger text; otherwise a beep says it will not grow.
    void CommandLarger();
    void CommandSmaller();

  private:
    Deps deps_;
};

}  // namespace mainwindow
