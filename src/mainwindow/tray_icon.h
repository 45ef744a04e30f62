#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace mainwindow {

// The program's icon in the desktop's tray and its menu. A left click brings the window
// back (clicked); a right click opens the menu "Otevřít Dovrell" / "Konec" (menuChosen).
// Where the desktop has no tray the program runs on without one.
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    // The mouse messages of the icon, as trayCallback takes them.
    static constexpr int kLeftButtonUp = 514;
    static constexpr int kRightButtonUp = 517;
    // The commands of the menu, as menuChosen reports them; 0 when nothing was chosen.
    static constexpr int kTrayOpen = 10;
    static constexpr int kTrayExit = 99;

    // The icon takes the window's icon; `window` also owns the menu.
    explicit TrayIcon(QWidget& window, QObject* parent = nullptr);

    // Adds the icon; false where the desktop has no tray.
    bool ShellTrayAdd();
    void refreshIcon();
    void removeIcon();
    // True when the icon is shown; shows it if a tray has appeared since start-up.
    bool usable();

    // A button released on the icon: kLeftButtonUp or kRightButtonUp.
    void trayCallback(int mouseMessage);

    QSystemTrayIcon* icon() const { return tray_; }
    // The menu while it is open (tests answer it), else null.
    QMenu* menu() const { return trayMenu_; }
    bool menuOpen() const { return TrayMenuOpen; }

  signals:
    void clicked();
    void menuChosen(int command);

  private:
    void trayMenu();

    QWidget& window_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    bool TrayMenuOpen = false;
};

}  // namespace mainwindow
