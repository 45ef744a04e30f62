// The main window's key table.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include "mainwindow/frm_main.h"
#include "platform/keys.h"
#include "speech/speech_output.h"

namespace mainwindow {

// Every key pressed in the window, before the focused control sees it.
void frmMain::Form_KeyDown(int keyCode, int shift) {
    LastKeyCode = keyCode;
    LastShift = shift;
    altAlone_ = keyCode == platform::kKeyMenu;
    if (keyCode == platform::kKeyF4 && shift == platform::kAltMask) {
        // Without a window manager nobody else turns Alt+F4 into a close request.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    if (keyCode == platform::kKeyEscape && isVisible()) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == txtInfo || focus == txtInfoReceived) {
            returnToContactList();
        }
    }
}

// Keys of the focused control on the way down; true swallows the key.
bool frmMain::controlKeyDown(QObject* control, int keyCode, int shift) {
    if (control == lstContact) {
        // Enter with Alt: properties; Enter with any other modifiers: the action menu.
        if (keyCode == platform::kKeyReturn && (shift & platform::kAltMask) != 0) {
            menus.mnuContactProperties->trigger();
            return true;
        }
        if (keyCode == platform::kKeyReturn) {
            emit contactActionRequested();
            return true;
        }
        if (keyCode == platform::kKeyEscape) {
            menus.mnuCallHangUp->trigger();
            return true;
        }
        if (keyCode == platform::kKeyLeft || keyCode == platform::kKeyRight) {
            return true;
        }
    }
    if (keyCode == platform::kKeyF10 && shift == 0) {
        openMenuBar();
        return true;
    }
    return false;
}

// Keys of the focused control on release; true swallows the key.
bool frmMain::controlKeyUp(QObject* control, int keyCode, int shift) {
    if (keyCode == platform::kKeyMenu && altAlone_) {
        // Alt pressed and released alone opens the menu bar, as on other desktops.
        altAlone_ = false;
        openMenuBar();
        return true;
    }
    if (control == lstContact && keyCode == platform::kKeyDelete) {
        menus.mnuRemoveContact->trigger();
        return true;
    }
    if (control == txtInfo) {
        if (shift == platform::kCtrlMask && keyCode == platform::kKeyAdd) {
            CommandLarger();
            return true;
        }
        if (shift == platform::kCtrlMask && keyCode == platform::kKeySubtract) {
            CommandSmaller();
            return true;
        }
        if (keyCode == platform::kKeyF6 && shift == 0) {
            CommandRead();
            return true;
        }
    }
    return false;
}

void frmMain::openMenuBar() {
    menuBar()->setActiveAction(menus.mnuFile->menuAction());
}

// Escape in a text panel: back to the contact list.
void frmMain::returnToContactList() {
    if (speech_) {
        speech_->bridge().ReaderVoice(12, 1, QString());
    }
    if (menus.mnuShowContactsChat->isChecked()) {
        menus.mnuShowContactsChat->trigger();
        return;
    }
    mnuShowContacts_Click();
    emit selectConversationContact();
}

}  // namespace mainwindow
