#include "mainwindow/tray_icon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "support/qt_printers.h"

namespace {

using mainwindow::TrayIcon;

// The tray icon of a plain window; the menu is answered by keys while it runs.
class TrayIconTest : public ::testing::Test {
  protected:
    TrayIconTest() { window.show(); }

    QWidget window;
    TrayIcon tray{window};
    QSignalSpy chosen{&tray, &TrayIcon::menuChosen};
    QSignalSpy clicked{&tray, &TrayIcon::clicked};
};

// A right click opens the menu "Otevřít Dovrell" / "Konec", one at a time: a second right
// click while it is open opens no second one. The menu reports what was chosen.
TEST_F(TrayIconTest, TheMenuOffersOpenAndExitAndOpensOnlyOnce) {
    struct Case {
        const char* name;
        int item;  // the item chosen with Return; -1 closes the menu with Escape
        int command;
    };
    const Case cases[] = {{"Otevřít Dovrell", 0, TrayIcon::kTrayOpen},
                          {"Konec", 2, TrayIcon::kTrayExit},
                          {"Escape", -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen.clear();
        int menusSeen = 0;
        QObject pending;
        QTimer::singleShot(0, &pending, [&] {
            QMenu* menu = tray.menu();
            ASSERT_NE(menu, nullptr);
            ++menusSeen;
            EXPECT_TRUE(tray.menuOpen());
            tray.trayCallback(TrayIcon::kRightButtonUp);
            EXPECT_EQ(tray.menu(), menu);
            EXPECT_TRUE(chosen.isEmpty());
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
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toInt(), c.command);
        EXPECT_FALSE(tray.menuOpen());
        EXPECT_EQ(tray.menu(), nullptr);
        EXPECT_TRUE(clicked.isEmpty());
    }
}

// A left click only asks for the window; it opens no menu.
TEST_F(TrayIconTest, ALeftClickAsksForTheWindow) {
    tray.trayCallback(TrayIcon::kLeftButtonUp);
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_FALSE(tray.menuOpen());
}

}  // namespace
