// The tray icon and its menu.
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QSystemTrayIcon>

#include "mainwindow/frm_main.h"

namespace mainwindow {

namespace {

constexpr int kLeftButtonUp = 514;
constexpr int kRightButtonUp = 517;

}  // namespace

bool frmMain::ShellTrayAdd() {
    if (!tray_) {
        tray_ = new QSystemTrayIcon(windowIcon(), this);
        tray_->setObjectName(QStringLiteral("trayIcon"));
        // Queued: the icon reports a click from inside its own mouse handler, and the menu's
        // "Konec" removes the icon; the handler must have returned by then.
        connect(
            tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    trayCallback(kLeftButtonUp);
                } else if (reason == QSystemTrayIcon::Context) {
                    trayCallback(kRightButtonUp);
                }
            },
            Qt::QueuedConnection);
    }
    ShellTrayModify();
    // Where the desktop has no tray the program simply runs on without one.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    tray_->show();
    return true;
}

void frmMain::ShellTrayModify() {
    if (tray_) {
        tray_->setIcon(windowIcon());
        tray_->setToolTip(QString::fromLatin1(kCaption).left(63));
    }
}

void frmMain::ShellTrayDelete() {
    if (tray_) {
        tray_->hide();
        tray_->deleteLater();
        tray_ = nullptr;
    }
}

void frmMain::trayCallback(int mouseMessage) {
    if (mouseMessage == kLeftButtonUp) {
        showWithStyle();
        if (!lstContact->isVisible()) {
            emit showContactsRequested();
        }
    } else if (mouseMessage == kRightButtonUp) {
        trayMenu();
    }
    HideOnClose = true;
}

void frmMain::trayMenu() {
    if (TrayMenuOpen) {
        return;
    }
    TrayMenuOpen = true;
    activateWindow();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("trayMenu"));
    QAction* open = menu.addAction(QStringLiteral("Otevřít Dovrell"));
    open->setData(kTrayOpen);
    menu.addSeparator();
    QAction* quit = menu.addAction(QStringLiteral("Konec"));
    quit->setData(kTrayExit);
    trayMenu_ = &menu;
    QAction* chosen = menu.exec(QCursor::pos());
    trayMenu_ = nullptr;
    LastTrayCommand = chosen ? chosen->data().toInt() : 0;
    if (LastTrayCommand == kTrayOpen) {
        showWithStyle();
    } else if (LastTrayCommand == kTrayExit) {
        exitNow();
    }
    TrayMenuOpen = false;
}

}  // namespace mainwindow
