#pragma once

#include <QObject>
#include <functional>

#include "mainwindow/close_decision.h"

class QWidget;

namespace app {
class cSetting;
}
namespace dialogs {
class frmAction;
}
namespace speech {
class ReaderBridge;
struct CommonPreferences;
}  // namespace speech

namespace mainwindow {

// Closing the main window: gathers a close request, asks the exit question when the close
// decision says so, and remembers what the next close does (HideOnClose, ForceExit).
class WindowClosing : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        QWidget& window;
        app::cSetting& settings;
        const speech::CommonPreferences& preferences;
        std::function<speech::ReaderBridge*()> reader;  // null while there is none
        std::function<bool()> closeRequestIsAltF4;
        std::function<void()> forgetKey;
        std::function<bool()> exited;  // the exit sequence has run
    };

    explicit WindowClosing(Deps deps, QObject* parent = nullptr);

    // Decides what the close request now arriving does; asks first when it must.
    CloseOutcome onCloseRequest();

    // Ends the program without asking: the tray's "Konec", another program's exit request,
    // the end of the session. An exit question that is open is closed; its close then exits.
    void exitNow();
    // File > Exit and the exit button: exits without asking.
    void fileClose();

    void setHideOnClose(bool hide) { HideOnClose = hide; }
    // The tray menu's last command (TrayIcon::kTrayOpen, kTrayExit), 0 for none.
    int lastTrayCommand() const { return LastTrayCommand; }
    void setLastTrayCommand(int command) { LastTrayCommand = command; }
    // The exit question's menu while it is open (tests answer it), else null.
    dialogs::frmAction* exitQuestion() const { return exitQuestion_; }

  private:
    int askExitQuestion();

    Deps deps_;
    bool HideOnClose = true;
    bool ForceExit = false;
    int LastTrayCommand = 0;
    dialogs::frmAction* exitQuestion_ = nullptr;
};

}  // namespace mainwindow
