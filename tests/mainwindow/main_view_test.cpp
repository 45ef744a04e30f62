#include "mainwindow/main_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <memory>

#include "app/csetting.h"
#include "mainwindow/main_menus.h"
#include "mainwindow/main_widgets.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

namespace {

using mainwindow::MainView;

// The view of a window with the main window's controls and menus, speaking through a
// recording reader; whether a tray is usable is the test's choice.
class MainViewTest : public ::testing::Test {
  protected:
    MainViewTest() {
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
        window.resize(640, 480);
    }

    TempConfigHome home;
    app::cSetting settings{app::cSetting::Hooks{}};
    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    QMainWindow window;
    mainwindow::MainWidgets widgets = mainwindow::createMainWidgets(window);
    mainwindow::MainMenus menus = mainwindow::buildMainMenus(window.menuBar());
    bool trayUsable = false;
    MainView view{MainView::Deps{window, widgets, settings, [this] { return &bridge; },
                                 [this] { return trayUsable; }, *menus.mnuShowContacts,
                                 *menus.mnuShowContactsChat}};
};

// Escape in a text panel returns to the view of contacts with new messages when that view
// is chosen, else to the full list with the conversation's contact selected; the reader is
// told that a key handler ran.
TEST_F(MainViewTest, ReturningToTheContactListKeepsTheChosenView) {
    for (const bool newMessagesView : {true, false}) {
        SCOPED_TRACE(newMessagesView ? "new messages" : "all");
        menus.mnuShowContactsChat->setChecked(newMessagesView);
        QSignalSpy chat(menus.mnuShowContactsChat, &QAction::triggered);
        QSignalSpy all(menus.mnuShowContacts, &QAction::triggered);
        QSignalSpy select(&view, &MainView::selectConversationContact);
        reader->calls.clear();
        view.returnToContactList();
        EXPECT_EQ(reader->calls, QStringList{QStringLiteral("Voice|12|1|")});
        EXPECT_EQ(chat.size(), newMessagesView ? 1 : 0);
        EXPECT_EQ(all.size(), newMessagesView ? 0 : 1);
        EXPECT_EQ(select.size(), newMessagesView ? 0 : 1);
    }
}

// The contact view: the list under its heading; the conversation's panels hidden.
TEST_F(MainViewTest, TheContactViewHidesTheConversation) {
    window.show();
    for (QWidget* panel : std::initializer_list<QWidget*>{
             widgets.lstOpenContact, widgets.txtInfoReceived, widgets.Line3, widgets.txtInfo}) {
        panel->show();
    }
    widgets.lstContact->hide();
    widgets.txtAddress->setText(QStringLiteral("jana.novakova"));
    view.showContactView();
    for (QWidget* panel : std::initializer_list<QWidget*>{
             widgets.lstOpenContact, widgets.txtInfoReceived, widgets.Line3, widgets.txtInfo}) {
        EXPECT_FALSE(panel->isVisible()) << panel->objectName().toStdString();
    }
    EXPECT_TRUE(widgets.lstContact->isVisible());
    EXPECT_TRUE(widgets.txtAddress->isVisible());
    EXPECT_EQ(widgets.txtAddress->text(), QStringLiteral("Kontakty:"));
}

// Hiding leaves the program in the tray; a desktop without a tray would leave a hidden
// window unreachable, so there the window is minimised instead.
TEST_F(MainViewTest, HidingMinimisesWhereThereIsNoTray) {
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "tray" : "no tray");
        trayUsable = tray;
        window.showNormal();
        view.hideToTray();
        EXPECT_EQ(window.isVisible(), !tray);
        EXPECT_EQ(window.isMinimized(), !tray);
    }
}

}  // namespace
