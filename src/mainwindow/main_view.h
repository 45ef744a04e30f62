#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMainWindow;

namespace app {
class cSetting;
}
namespace speech {
class ReaderBridge;
}

namespace mainwindow {

struct MainWidgets;

// What the main window shows: whether it is on the screen (by the Style setting, or hidden
// to the tray) and which panels it shows, the contact view or a conversation's text panels,
// with the way back from a text panel to the contacts.
class MainView : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        QMainWindow& window;
        const MainWidgets& widgets;
        app::cSetting& settings;
        std::function<speech::ReaderBridge*()> reader;  // null while there is none
        // Whether the tray icon is shown (showing it if a tray has appeared).
        std::function<bool()> trayUsable;
        // The View menu's "Všechny kontakty" and "Kontakty s novými zprávami".
        QAction& allContacts;
        QAction& contactsWithNews;
    };

    explicit MainView(Deps deps, QObject* parent = nullptr);

    // The window state the Style setting asks for: 1 minimised, 2 maximised, else normal.
    Qt::WindowState styleState() const;
    void showWithStyle();
    // Makes the window visible, restores it when minimised and brings it to the front.
    void bringUp();
    // Out of sight, with no taskbar button; the program lives on in the tray. A desktop
    // without a tray would leave a hidden window unreachable: there the window is minimised
    // instead, so the task list and Alt+Tab still reach it.
    void hideToTray();
    // A large window that fits the screen, whatever its size.
    void fitToScreen();

    // The contact list under its heading; the conversation panels hidden.
    void showContactView();
    // Escape in a text panel: back to the view of contacts with news when that view is
    // chosen, else to all contacts with the conversation's contact selected.
    void returnToContactList();

  signals:
    // Back in the full contact list from a conversation: select the conversation's contact.
    void selectConversationContact();

  private:
    Deps deps_;
};

}  // namespace mainwindow
