#include "mainwindow/main_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

#include "mainwindow/control_placement.h"
#include "speech/common_preferences.h"
#include "speech/ui_colours.h"

namespace {

// The contact list's scroll bar is drawn in the window's colours over the list's whole
// height: the track framed in the text colour to its end, the handle filled with it.
TEST(MainWidgets, TheContactListScrollBarSpansTheListInTheWindowColours) {
    QMainWindow window;
    const mainwindow::MainWidgets widgets = mainwindow::createMainWidgets(window);
    const speech::CommonPreferences preferences;
    mainwindow::applyMainColours(window, widgets, preferences);
    for (int i = 0; i < 100; ++i) {
        widgets.lstContact->addItem(QStringLiteral("Kontakt %1").arg(i));
    }
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return widgets.area->size() == QSize(1280, 800); }, 2000));
    mainwindow::placeControls(widgets);
    QApplication::processEvents();  // the list updates its scroll bars when polished

    QScrollBar* bar = widgets.lstContact->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GE(bar->height(), widgets.lstContact->viewport()->height() - 2);
    const QImage image = bar->grab().toImage();
    const QColor fore = speech::colourOf(preferences.UiForeColor);
    const int h = image.height();
    for (const int y : {h / 4, h / 2, h * 3 / 4, h - 30}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(QColor(image.pixel(0, y)), fore);  // the track's frame
        EXPECT_EQ(QColor(image.pixel(image.width() - 1, y)), fore);
    }
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, 40)), fore);  // the handle, at the top
}

}  // namespace
