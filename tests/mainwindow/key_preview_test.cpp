#include "mainwindow/key_preview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include "mainwindow/main_menus.h"
#include "support/qt_printers.h"

namespace {

using mainwindow::KeyCommand;

// Real key events through the key preview of a small window with the main window's menus;
// the commands are recorded instead of run.
class KeyPreviewTest : public ::testing::Test {
  protected:
    KeyPreviewTest() {
        lstContact->setObjectName(QStringLiteral("lstContact"));
        menus = mainwindow::buildMainMenus(window.menuBar());
        keys = std::make_unique<mainwindow::KeyPreview>(mainwindow::KeyPreview::Deps{
            window, *window.menuBar(), *lstContact, *txtInfo, *txtInfoReceived,
            [this](KeyCommand command) { commands.push_back(command); }});
        qApp->installEventFilter(keys.get());
        window.setCentralWidget(area);
        lstContact->setGeometry(0, 0, 200, 200);
        txtInfo->setGeometry(0, 200, 200, 100);
        txtInfoReceived->setGeometry(200, 200, 200, 100);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QMainWindow window;
    QWidget* area = new QWidget(&window);
    QListWidget* lstContact = new QListWidget(area);
    QPlainTextEdit* txtInfo = new QPlainTextEdit(area);
    QPlainTextEdit* txtInfoReceived = new QPlainTextEdit(area);
    mainwindow::MainMenus menus;
    std::vector<KeyCommand> commands;
    std::unique_ptr<mainwindow::KeyPreview> keys;
};

TEST_F(KeyPreviewTest, ContactListKeys) {
    lstContact->addItems({QStringLiteral("Jana"), QStringLiteral("Petr")});
    lstContact->setCurrentRow(1);
    lstContact->setFocus();
    QTest::keyClick(lstContact, Qt::Key_Escape);
    QTest::keyClick(lstContact, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(lstContact, Qt::Key_Delete);
    // Enter without Alt opens the action menu, whatever else is held.
    for (const Qt::KeyboardModifiers held :
         {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier},
          Qt::KeyboardModifiers{Qt::ControlModifier}, Qt::ShiftModifier | Qt::ControlModifier}) {
        QTest::keyClick(lstContact, Qt::Key_Return, held);
    }
    QTest::keyClick(lstContact, Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(lstContact, Qt::Key_Left);
    const std::vector<KeyCommand> expected{
        KeyCommand::HangUp,        KeyCommand::ContactProperties, KeyCommand::RemoveContact,
        KeyCommand::ContactAction, KeyCommand::ContactAction,     KeyCommand::ContactAction,
        KeyCommand::ContactAction, KeyCommand::ContactProperties, KeyCommand::Swallow};
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(lstContact->currentRow(), 1);  // Left was taken from the list
    EXPECT_EQ(keys->lastKeyCode(), 37);
}

// A key reaches the table once, where it starts, even when the focused control passes it on
// to its parents; keys of other windows are not the main window's.
TEST_F(KeyPreviewTest, EachKeyIsSeenOnceAndOnlyInTheWindow) {
    txtInfo->setFocus();
    QTest::keyClick(txtInfo, Qt::Key_Escape);
    QTest::keyClick(txtInfoReceived, Qt::Key_Escape);  // not focused: not where keys start
    QWidget other;
    other.show();
    QTest::keyClick(&other, Qt::Key_F10);
    EXPECT_EQ(commands, std::vector<KeyCommand>{KeyCommand::ReturnToContacts});
}

}  // namespace
