#include "mainwindow/tray_icon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "app/program_caption.h"

namespace mainwindow {

TrayIcon::TrayIcon(QWidget& window, QObject* parent) : QObject(parent), window_(window) {}

bool TrayIcon::ShellTrayAdd() {
    if (!tray_) {
        tray_ = new QSystemTrayIcon(window_.windowIcon(), this);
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
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    tray_->show();
    return true;
}

void TrayIcon::refreshIcon() {
    if (tray_) {
        tray_->setIcon(window_.windowIcon());
        tray_->setToolTip(QString::fromLatin1(app::kCaption).left(63));
    }
}

void TrayIcon::removeIcon() {
    if (tray_) {
        tray_->hide();
        tray_->deleteLater();
        tray_ = nullptr;
    }
}

bool TrayIcon::usable() {
    if (!tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    if (!tray_->isVisible()) {
        tray_->show();
    }
    return tray_->isVisible();
}

void TrayIcon::trayCallback(int mouseMessage) {
    if (mouseMessage == kLeftButtonUp) {
        emit clicked();
    } else if (mouseMessage == kRightButtonUp) {
        trayMenu();
    }
}

void TrayIcon::trayMenu() {
    if (TrayMenuOpen) {
        return;
    }
    TrayMenuOpen = true;
    window_.activateWindow();
    QMenu menu(&window_);
    menu.setObjectName(QStringLiteral("trayMenu"));
    QAction* open = menu.addAction(QStringLiteral("Otevřít Dovrell"));
    open->setData(kTrayOpen);
    menu.addSeparator();
    QAction* quit = menu.addAction(QStringLiteral("Konec"));
    quit->setData(kTrayExit);
    trayMenu_ = &menu;
    QAction* chosen = menu.exec(QCursor::pos());
    trayMenu_ = nullptr;
    emit menuChosen(chosen ? chosen->data().toInt() : 0);
    TrayMenuOpen = false;
}

}  // namespace mainwindow
