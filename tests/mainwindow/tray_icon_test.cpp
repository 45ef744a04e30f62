#include "mainwindow/tray_icon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "support/qt_printers.h"

namespace {

using mainwindow::TrayIcon;

// The tray icon of a plain window; what it asks of the program is recorded in order. The
// menu is answered by keys while it runs.
class TrayIconTest : public ::testing::Test {
  protected:
    TrayIconTest() { window.show(); }

    QWidget window;
    QListWidget lstContact{&window};
    QStringList asked;
    TrayIcon tray{
        TrayIcon::Deps{window, lstContact, [this] { asked << QStringLiteral("show window"); },
                       [this] { asked << QStringLiteral("show contacts"); },
                       [this] { asked << QStringLiteral("exit"); },
                       [this](int command) { asked << QStringLiteral("command %1").arg(command); },
                       [this] { asked << QStringLiteral("hide on close"); }}};
};

// A right click opens the menu "Otevřít Dovrell" / "Konec", one at a time: a second right
// click while it is open opens no second one. The choice is kept and carried out.
TEST_F(TrayIconTest, TheMenuOffersOpenAndExitAndOpensOnlyOnce) {
    struct Case {
        const char* name;
        int item;  // the item chosen with Return; -1 closes the menu with Escape
        QStringList asked;
    };
    const Case cases[] = {{"Otevřít Dovrell", 0, {"command 10", "show window", "hide on close"}},
                          {"Konec", 2, {"command 99", "exit", "hide on close"}},
                          {"Escape", -1, {"command 0", "hide on close"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        int menusSeen = 0;
        QObject pending;
        QTimer::singleShot(0, &pending, [&] {
            QMenu* menu = tray.menu();
            ASSERT_NE(menu, nullptr);
            ++menusSeen;
            EXPECT_TRUE(tray.menuOpen());
            tray.trayCallback(TrayIcon::kRightButtonUp);
            EXPECT_EQ(tray.menu(), menu);
            EXPECT_EQ(asked, QStringList{"hide on close"});  // and no second menu
            asked.clear();
            const QList<QAction*> actions = menu->actions();
            ASSERT_EQ(actions.size(), 3);
            EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Otevřít Dovrell"));
            EXPECT_TRUE(actions.at(1)->isSeparator());
            EXPECT_EQ(actions.at(2)->text(), QStringLiteral("Konec"));
            if (c.item < 0) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            menu->setActiveAction(actions.at(c.item));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        tray.trayCallback(TrayIcon::kRightButtonUp);
        EXPECT_EQ(menusSeen, 1);
        EXPECT_EQ(asked, c.asked);
        EXPECT_FALSE(tray.menuOpen());
        EXPECT_EQ(tray.menu(), nullptr);
    }
}

// A left click brings the window back, with the contact list when it is not shown; it
// opens no menu.
TEST_F(TrayIconTest, ALeftClickBringsTheWindowBack) {
    for (const bool listShown : {false, true}) {
        SCOPED_TRACE(listShown);
        lstContact.setVisible(listShown);
        asked.clear();
        tray.trayCallback(TrayIcon::kLeftButtonUp);
        const QStringList expected =
            listShown ? QStringList{"show window", "hide on close"}
                      : QStringList{"show window", "show contacts", "hide on close"};
        EXPECT_EQ(asked, expected);
        EXPECT_FALSE(tray.menuOpen());
    }
}

}  // namespace
