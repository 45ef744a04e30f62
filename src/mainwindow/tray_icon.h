#pragma once

#include <QObject>
#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace mainwindow {

// The program's icon in the desktop's tray and its menu. A left click brings the window
// back with the contact list; a right click opens the menu "Otevřít Dovrell" / "Konec".
// After either, a close of the window hides it again. Where the desktop has no tray the
// program runs on without one.
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        QWidget& window;  // gives the icon; owns the menu
        const QWidget& lstContact;
        std::function<void()> showWindow;    // shown by the Style setting
        std::function<void()> showContacts;  // the contact view, announced
        std::function<void()> exitNow;
        // The menu's command (kTrayOpen, kTrayExit, 0 for none), kept for the close decision.
        std::function<void(int command)> commandChosen;
        // The next close of the window hides it.
        std::function<void()> hideOnClose;
    };

    // The mouse messages of the icon, as trayCallback takes them.
    static constexpr int kLeftButtonUp = 514;
    static constexpr int kRightButtonUp = 517;
    // The commands of the menu, as menuChosen reports them; 0 when nothing was chosen.
    static constexpr int kTrayOpen = 10;
    static constexpr int kTrayExit = 99;

    explicit TrayIcon(Deps deps, QObject* parent = nullptr);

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

  private:
    void trayMenu();

    Deps deps_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    bool TrayMenuOpen = false;
};

}  // namespace mainwindow
