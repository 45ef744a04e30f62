/*
 * Creates the tray icon once and keeps it until removeIcon. Clicks on it arrive queued and go to
 * trayCallback, which shows the window for a left click or runs the menu for a right one. The menu
 * runs its own event loop inside exec, so trayMenu_ and TrayMenuOpen are set only while it is
 * open. After either click, hideOnClose makes the next close of the window hide it.
 */
#include "mainwindow/tray_icon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/program_caption.h"

namespace mainwindow {

TrayIcon::TrayIcon(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {}

bool TrayIcon::ShellTrayAdd() {
    // The icon is built only on the first call; later calls refresh its picture and tooltip and
    // show it again.
    if (!tray_) {
        tray_ = new QSystemTrayIcon(deps_.window.windowIcon(), this);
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
    refreshIcon();
    // Without a tray the icon object is kept, so usable can show it once a tray appears.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    tray_->show();
    return true;
}

void TrayIcon::refreshIcon() {
    if (tray_) {
        tray_->setIcon(deps_.window.windowIcon());
        tray_->setToolTip(QString::fromLatin1(app::kCaption).left(63));
    }
}

void TrayIcon::removeIcon() {
    if (tray_) {
        tray_->hide();
        // Deletion waits for the event loop, and tray_ is cleared at once so later calls see no
        // icon.
        tray_->deleteLater();
        tray_ = nullptr;
    }
}

bool TrayIcon::usable() {
    if (!tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    // Shows an icon that is still hidden, for example one added while no tray existed, and reports
    // true only if the show took effect.
    if (!tray_->isVisible()) {
        tray_->show();
    }
    return tray_->isVisible();
}

void TrayIcon::trayCallback(int mouseMessage) {
    if (mouseMessage == kLeftButtonUp) {
        deps_.showWindow();
        if (!deps_.lstContact.isVisible()) {
            deps_.showContacts();
        }
    } else if (mouseMessage == kRightButtonUp) {
        trayMenu();
    }
    deps_.hideOnClose();
}

void TrayIcon::trayMenu() {
    // A second right click while the menu is open does nothing.
    if (TrayMenuOpen) {
        return;
    }
    TrayMenuOpen = true;
    deps_.window.activateWindow();
    QMenu menu(&deps_.window);
    menu.setObjectName(QStringLiteral("trayMenu"));
    QAction* open = menu.addAction(QStringLiteral("Otevřít Dovrell"));
    open->setData(kTrayOpen);
    menu.addSeparator();
    QAction* quit = menu.addAction(QStringLiteral("Konec"));
    quit->setData(kTrayExit);
    trayMenu_ = &menu;
    QAction* chosen = menu.exec(QCursor::pos());
    trayMenu_ = nullptr;
    // Closing the menu without a choice reports 0, and commandChosen hears the command before the
    // window is shown or the program exits.
    const int command = chosen ? chosen->data().toInt() : 0;
    deps_.commandChosen(command);
    if (command == kTrayOpen) {
        deps_.showWindow();
    } else if (command == kTrayExit) {
        deps_.exitNow();
    }
    TrayMenuOpen = false;
}

}  // namespace mainwindow
