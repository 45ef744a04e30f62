// The contact details window: how it closes, how its text is read, and that it shows its
// text whole in the user's colours.
#include "dialogs/frm_properties.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/window_marks.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "speech/ui_colours.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

namespace {

using dialogs::frmProperties;

// Twelve lines of details. A single Down from the start must read the second line, and the fifth
// line, section 4, is repeated to build text longer than the screen.
const QString kDetails = QStringLiteral(
    "Jméno: Jana Nováková\nJméno skype: jana.novakova\nStav: Online\nnálada: Těším se\n"
    "O mně: Učitelka na základní škole\nUmístění: Brno, Jihomoravský kraj, Česká republika\n"
    "Telefon: +420 541 213 456, +420 601 234 567, +420 222 515 300\n"
    "Web: http://www.jananovakova.cz\nNarození: 12.4.1985\nPohlaví: žena\nJazyk: čeština\n"
    "Kontaktů: 42");

class PropertiesWindowTest : public ::testing::Test {
  protected:
    // The reader is neither connected nor cleared here. Tests clear the calls just before the
    // action they check. 0x00FFFF sets red and green, yellow, and 0x800000 sets a half-strength
    // high byte, navy.
    PropertiesWindowTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
        preferences.UiForeColor = 0x00FFFF;  // yellow
        preferences.UiBackColor = 0x800000;  // navy
    }

    // Shows the window with `text` modally; `drive` gets it once its modal loop runs and
    // should close it. Returns whether it closed; one left open is closed here.
    bool show(const QString& text, const std::function<void(frmProperties&)>& drive) {
        // Built anew for each call, with the text set before exec, so the window opens already
        // showing it.
        frmProperties window(bridge, preferences);
        window.Text2->setPlainText(text);
        bool closedByDrive = false;
        // Tying the callback to the window discards it if the window goes before the modal loop
        // runs.
        QTimer::singleShot(0, &window, [&] {
            // Waits until the window is active, so the keys sent by drive reach it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            drive(window);
            // Recorded before the fallback below closes the window, so only a close done by drive
            // counts.
            closedByDrive = !window.isVisible();
            if (window.isVisible()) {
                window.done(QDialog::Rejected);
            }
        });
        window.exec();
        return closedByDrive;
    }

    QStringList voices() const { return reader->calls.filter(QStringLiteral("Voice|")); }

    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    speech::CommonPreferences preferences;
};

// Each action must close the window by itself: OK, Enter or Escape in the text, or Escape on OK.
TEST_F(PropertiesWindowTest, OkEnterAndEscapeCloseIt) {
    struct Case {
        const char* name;
        std::function<void(frmProperties&)> close;
    };
    const Case cases[] = {
        {"OK clicked", [](frmProperties& w) { w.cmdOK->click(); }},
        {"Enter in the text", [](frmProperties& w) { QTest::keyClick(w.Text2, Qt::Key_Return); }},
        {"Escape in the text", [](frmProperties& w) { QTest::keyClick(w.Text2, Qt::Key_Escape); }},
        {"Escape on OK", [](frmProperties& w) { QTest::keyClick(w.cmdOK, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(show(kDetails, c.close));
    }
}

TEST_F(PropertiesWindowTest, IsMarkedAndReadFromItsFirstLine) {
    show(kDetails, [&](frmProperties& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Vlastnosti kontaktu"));
        EXPECT_EQ(platform::windowUserData(&w), frmProperties::kUserData);
        // The text opens focused, with the caret at 0 and no selection. One Down must read exactly
        // the second line and leave the text unchanged.
        EXPECT_EQ(QApplication::focusWidget(), w.Text2);
        // The caret stays at the start, nothing selected, and moves line by line.
        EXPECT_EQ(w.Text2->textCursor().position(), 0);
        EXPECT_FALSE(w.Text2->textCursor().hasSelection());
        reader->calls.clear();
        QTest::keyClick(w.Text2, Qt::Key_Down);
        EXPECT_EQ(voices(), QStringList{"Voice|2|0|Jméno skype: jana.novakova"});
        EXPECT_EQ(w.Text2->toPlainText(), kDetails);
    });
}

TEST_F(PropertiesWindowTest, PaintsInTheUsersColours) {
    show(kDetails, [&](frmProperties& w) {
        // The expected colours come from the same colourOf conversion, applied to the fixture's
        // values.
        const QColor fore = speech::colourOf(preferences.UiForeColor);
        const QColor back = speech::colourOf(preferences.UiBackColor);
        EXPECT_EQ(w.palette().color(QPalette::Window), back);
        EXPECT_EQ(w.Text2->palette().color(QPalette::Base), back);
        EXPECT_EQ(w.Text2->palette().color(QPalette::Text), fore);
        EXPECT_EQ(w.Label2->palette().color(QPalette::Window), back);
        EXPECT_EQ(w.Label2->palette().color(QPalette::WindowText), fore);
        EXPECT_EQ(w.Line1->palette().color(QPalette::WindowText), fore);
    });
}

TEST_F(PropertiesWindowTest, ShowsTheWholeTextAndCutsNothingOff) {
    show(kDetails, [&](frmProperties& w) {
        // A scroll-bar maximum of 0 means there is nothing to scroll, so all the text fits. Label2
        // and OK must be at least their size hint, so no text of theirs is clipped.
        EXPECT_GE(w.font().pointSize(), 20);
        EXPECT_EQ(w.Text2->verticalScrollBar()->maximum(), 0) << "the text must fit";
        EXPECT_EQ(w.Text2->horizontalScrollBar()->maximum(), 0);
        for (QWidget* control : std::initializer_list<QWidget*>{w.Label2, w.cmdOK}) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_GE(control->width(), control->sizeHint().width());
            EXPECT_GE(control->height(), control->sizeHint().height());
        }
    });
    // A text far longer than the screen: the window stays on it and scrolls instead.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // Two hundred copies of the fifth line: the window's frame must stay inside the available
    // screen area, and the text must scroll instead.
    show(QStringList(200, kDetails.section(u'\n', 4, 4)).join(u'\n'), [&](frmProperties& w) {
        EXPECT_TRUE(screen.contains(w.frameGeometry()))
            << ::testing::PrintToString(w.frameGeometry());
        EXPECT_GT(w.Text2->verticalScrollBar()->maximum(), 0);
    });
}

}  // namespace
