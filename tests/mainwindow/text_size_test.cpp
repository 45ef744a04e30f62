#include "mainwindow/text_size.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

#include "app/csetting.h"
#include "mainwindow/control_placement.h"
#include "mainwindow/main_widgets.h"
#include "support/qt_printers.h"

namespace {

using mainwindow::TextSize;

QList<QWidget*> textControlsOf(const mainwindow::MainWidgets& widgets) {
    const std::array<QWidget*, 7> controls = widgets.textControls();
    return {controls.begin(), controls.end()};
}

// The main window's real controls in a plain window, placed as the main window places them,
// with the text size commands over them.
class TextSizeTest : public ::testing::Test {
  protected:
    TextSizeTest() { window.show(); }

    // The window at `size`, its controls placed for it, as the main window does on a resize.
    void resizeTo(QSize size) {
        window.resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return widgets.area->size() == size; }, 2000))
            << widgets.area->width() << "x" << widgets.area->height();
        mainwindow::placeControls(widgets);
    }

    // The text size read from the settings file at start-up.
    void startAt(int points) {
        settings.setInfoTextSize(points);
        textSize.SetFontSizes();
        mainwindow::placeControls(widgets);
    }

    QMainWindow window;
    mainwindow::MainWidgets widgets = mainwindow::createMainWidgets(window);
    app::cSetting settings{app::cSetting::Hooks{}};
    TextSize textSize{
        TextSize::Deps{settings, textControlsOf(widgets),
                       [this](int points) { return mainwindow::roomForTextSize(widgets, points); },
                       [this] { mainwindow::placeControls(widgets); }}};
};

TEST_F(TextSizeTest, FontCommandsStepByFiveWithinTheirLimits) {
    struct Case {
        int from;
        bool larger;
        int to;
    };
    const Case cases[] = {{12, false, 10}, {14, false, 10}, {15, false, 10},
                          {20, false, 15}, {20, true, 25},  {70, true, 75}};
    resizeTo(QSize(1920, 1080));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        startAt(c.from);
        const int addressBefore = widgets.txtAddress->height();
        c.larger ? textSize.CommandLarger() : textSize.CommandSmaller();
        EXPECT_EQ(settings.InfoTextSize(), c.to);
        for (QWidget* control : widgets.textControls()) {
            EXPECT_EQ(control->font().pointSize(), c.to) << control->objectName().toStdString();
        }
        if (c.to > c.from) {
            EXPECT_GT(widgets.txtAddress->height(), addressBefore);  // placed for the new size
        }
    }
}

// The text grows only while the contact list keeps room for two lines of it, so the window
// stays usable at every size the command reaches, on a small screen as on a large one; on a
// large screen the largest size stops it first.
TEST_F(TextSizeTest, TextStopsGrowingWhereTheContactListWouldVanish) {
    struct Case {
        QSize size;
        bool reachesLargest;
    };
    const Case cases[] = {
        {QSize(640, 480), false}, {QSize(1024, 768), false}, {QSize(3840, 2160), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        resizeTo(c.size);
        startAt(20);
        int grown = 0;
        for (int i = 0; i < 60; ++i) {
            const int before = settings.InfoTextSize();
            textSize.CommandLarger();
            if (settings.InfoTextSize() == before) {
                break;
            }
            ++grown;
        }
        EXPECT_GT(grown, 0);
        EXPECT_LE(settings.InfoTextSize(), TextSize::kMaxTextSize);
        EXPECT_EQ(settings.InfoTextSize() == TextSize::kMaxTextSize, c.reachesLargest);
        const int line = widgets.lstContact->fontMetrics().height();
        EXPECT_GE(widgets.lstContact->height(), 2 * line);
        EXPECT_GE(widgets.Label1->geometry().bottom(), widgets.area->height() - 2);
        EXPECT_GT(widgets.txtAddress->height(), 0);
    }
}

}  // namespace
