/*
 * Controls the main window's visibility and panels through the references in Deps. The Style
 * setting picks the starting state, and bringUp and hideToTray move the window into and out of
 * sight. The contact-view methods swap which controls are shown. returnToContactList leaves the
 * choice of contact to whatever is connected to selectConversationContact.
 */
#include "mainwindow/main_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>

#include "app/csetting.h"
#include "contacts/contact_list.h"
#include "mainwindow/foreground.h"
#include "mainwindow/main_widgets.h"
#include "platform/step.h"
#include "speech/edit/edit_wrappers.h"
#include "speech/reader/reader.h"
#include "speech/reader/reader_bridge.h"

namespace mainwindow {

MainView::MainView(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {}

Qt::WindowState MainView::styleState() const {
    // style starts at 0, so unless the lambda stores another value the window opens in the normal
    // state.
    int style = 0;
    platform::step([&] { style = deps_.settings.Style(); });
    switch (style) {
        case 1:
            return Qt::WindowMinimized;
        case 2:
            return Qt::WindowMaximized;
        default:
            return Qt::WindowNoState;
    }
}

void MainView::showWithStyle() {
    // The state is set before show() so the window appears in that state directly.
    deps_.window.setWindowState(styleState());
    deps_.window.show();
}

void MainView::bringUp() {
    QMainWindow& window = deps_.window;
    if (!window.isVisible()) {
        window.show();
    }
    // Lets the show take effect before the minimised check below.
    QCoreApplication::processEvents();
    if (window.isMinimized()) {
        // Only the minimised bit is cleared, so a window that was maximised before comes back
        // maximised.
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
    }
    BringToForeground(&window);
}

void MainView::hideToTray() {
    QMainWindow& window = deps_.window;
    if (!deps_.trayUsable()) {
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        window.show();
        return;
    }
    window.hide();
    speech::HideOwnerWindow(&window);
}

void MainView::fitToScreen() {
    QMainWindow& window = deps_.window;
    const QScreen* shown = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!shown) {
        return;
    }
    const QRect available = shown->availableGeometry();
    // Nine tenths of the available area, moved in by a twentieth each way, leaves equal margins on
    // all sides. On a 1920 x 1080 area the window is 1728 x 972, placed at 96, 54 from the area's
    // corner.
    window.resize(available.width() * 9 / 10, available.height() * 9 / 10);
    window.move(available.topLeft() + QPoint(available.width() / 20, available.height() / 20));
}

void MainView::showContactView() {
    const MainWidgets& w = deps_.widgets;
    w.txtAddress->setText(contacts::kContactsHeading);
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{w.lstOpenContact, w.txtInfoReceived, w.Line3, w.txtInfo}) {
        hidden->hide();
    }
    w.txtAddress->show();
    w.lstContact->show();
}

void MainView::returnToContactList() {
    if (speech::ReaderBridge* reader = deps_.reader()) {
        reader->ReaderVoice(speech::kVoiceKeyHandler, speech::kKeyHandlerParam, QString());
    }
    // When the news filter is chosen, triggering it again refreshes that view, and no signal is
    // sent to select a contact.
    if (deps_.contactsWithNews.isChecked()) {
        deps_.contactsWithNews.trigger();
        return;
    }
    deps_.allContacts.trigger();
    emit selectConversationContact();
}

}  // namespace mainwindow
