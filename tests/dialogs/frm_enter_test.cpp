/*
 * Tests the frmEnter text-entry dialog by running it modally over a RecordingReader behind a
 * ReaderBridge and checking what it writes back into DialogValues. Each case builds a fresh dialog
 * from the fixture's bridge, preferences and values, drives it through a callback while it is
 * open, then checks EnterResult and EnterText once exec returns. Table-driven cases cover each way
 * of closing and what a caller may set between construction and exec. Further tests run the dialog
 * with a bridge that has no reader and check its large, light-yellow-on-black look.
 */
#include "dialogs/frm_enter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

#include "dialogs/dialog_values.h"
#include "platform/window_marks.h"
#include "run_modal.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

namespace {

using dialogs::frmEnter;

// Finds the entry box by object name and type; returns nullptr when the dialog has no QLineEdit
// called Text1.
QLineEdit* text1(QWidget& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
}

QPushButton* button(QWidget& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Types text key by key; Czech letters as the keyboard sends them.
void type(QWidget* box, const QString& text) {
    for (const QChar ch : text) {
        // Qt::Key_unknown with the character as the event text lets letters that have no Qt::Key
        // code still be inserted as typed text.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// A bridge to a recording reader and the program's values; runs the dialog modally.
class EnterDialogTest : public ::testing::Test {
  protected:
    // Both hooks are no-ops here; the reader is moved into the bridge, and the raw pointer stays
    // usable for the fixture's lifetime so tests can read and clear its recorded calls.
    EnterDialogTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
    }

    // Lets each test build its own dialog, including one set up by a caller before it opens, and
    // then hand it to the shared modal runner.
    void run(frmEnter& dialog, const std::function<void(frmEnter&)>& drive) {
        runWithFocusInText1(dialog, drive);
    }

    // Declared first, so it is constructed before the constructor body hands it the reader.
    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    speech::CommonPreferences preferences;
    dialogs::DialogValues values;
};

// One way of closing: close drives the open dialog and must close it; result and text are the
// EnterResult and EnterText expected afterwards.
struct CloseCase {
    const char* name;
    std::function<void(frmEnter&)> close;
    qint32 result;
    QString text;
};

TEST_F(EnterDialogTest, EveryWayOfClosingGivesItsResult) {
    // Captures typed and then by value, so the returned closure stays valid after it is stored in
    // the cases array.
    const auto typeThen = [](const QString& typed, std::function<void(frmEnter&)> then) {
        return [typed, then](frmEnter& d) {
            type(text1(d), typed);
            then(d);
        };
    };
    const auto enter = [](frmEnter& d) { QTest::keyClick(text1(d), Qt::Key_Return); };
    const auto escape = [](frmEnter& d) { QTest::keyClick(text1(d), Qt::Key_Escape); };
    const auto ok = [](frmEnter& d) { button(d, "Command1")->click(); };
    // The pre-filled text each case starts from, and what cancelling must leave in place.
    const QString old = QStringLiteral("staré");
    const CloseCase cases[] = {
        // Typing replaces the pre-filled text: the box got the focus with all of it selected.
        {"Enter after typing", typeThen(QStringLiteral("Žofie Řezáčová"), enter), 1,
         QStringLiteral("Žofie Řezáčová")},
        {"OK clicked after typing", typeThen(QStringLiteral("jana.n"), ok), 1,
         QStringLiteral("jana.n")},
        {"OK untouched", ok, 1, old},
        {"OK with the box emptied",
         [&](frmEnter& d) {
             // A single Backspace empties the box, because the whole pre-filled text is selected
             // when the box gets the focus; hence the expected empty text.
             QTest::keyClick(text1(d), Qt::Key_Backspace);
             ok(d);
         },
         1, QString()},
        {"Escape after typing", typeThen(QStringLiteral("nové"), escape), 0, old},
        {"Storno clicked after typing",
         typeThen(QStringLiteral("nové"), [](frmEnter& d) { button(d, "Command2")->click(); }), 0,
         old},
        {"Enter on Storno",
         [](frmEnter& d) { QTest::keyClick(button(d, "Command2"), Qt::Key_Return); }, 0, old},
        {"close box after typing", typeThen(QStringLiteral("nové"), [](frmEnter& d) { d.close(); }),
         0, old},
    };
    // Each case resets values and constructs a new dialog, so nothing written by one case is seen
    // by the next.
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        values.EnterText = old;
        // Starting from 1 makes the cancel cases prove that the dialog writes 0, rather than just
        // leaving the earlier value untouched.
        values.EnterResult = 1;  // left from an earlier use
        frmEnter dialog(bridge, preferences, values);
        run(dialog, c.close);
        EXPECT_EQ(values.EnterResult, c.result);
        // On the cancel paths the typed text must not reach values, so EnterText is still old.
        EXPECT_EQ(values.EnterText, c.text);
    }
}

struct CallerCase {
    const char* name;
    // Runs after the constructor and before exec, so the expectations below require the dialog to
    // pick up title, text and user data at the moment it is shown.
    std::function<void(frmEnter&)> prepare;  // what the caller does between load and exec
    QString caption;
    QString shown;
    int userData;
};

// For each caller's setup, checks the caption, the shown and fully selected text, the box's
// accessible name and one focus announcement that carries both caption and text.
TEST_F(EnterDialogTest, ShowsWhatTheCallerSetAndAnnouncesItUnderTheCaption) {
    const CallerCase cases[] = {
        {"as loaded", [](frmEnter&) {}, QStringLiteral("Zadat text"), QStringLiteral("z hodnot"),
         frmEnter::kUserData},
        {"add contact",
         [](frmEnter& d) {
             d.setWindowTitle(QStringLiteral("Přidat kontakt, zadejte jméno Skype"));
         },
         QStringLiteral("Přidat kontakt, zadejte jméno Skype"), QStringLiteral("z hodnot"),
         frmEnter::kUserData},
        {"rename",
         [](frmEnter& d) {
             d.setWindowTitle(QStringLiteral("Přejmenovat kontakt"));
             d.text1()->setText(QStringLiteral("Jana Nováková"));
             // Overrides the mark set at load; the expected windowUserData becomes 2118 instead of
             // kUserData.
             platform::setWindowUserData(&d, 2118);
         },
         QStringLiteral("Přejmenovat kontakt"), QStringLiteral("Jana Nováková"), 2118},
        {"mood",
         [](frmEnter& d) {
             d.setWindowTitle(QStringLiteral("Nálada"));
             d.text1()->setText(QString());
             platform::setWindowUserData(&d, 2119);
         },
         QStringLiteral("Nálada"), QString(), 2119},
    };
    for (const CallerCase& c : cases) {
        SCOPED_TRACE(c.name);
        values.EnterText = QStringLiteral("z hodnot");
        frmEnter dialog(bridge, preferences, values);
        c.prepare(dialog);
        // Cleared after prepare, so only the calls made while the dialog opens are counted.
        reader->calls.clear();
        run(dialog, [&](frmEnter& d) {
            EXPECT_EQ(d.windowTitle(), c.caption);
            EXPECT_EQ(text1(d)->text(), c.shown);
            // The whole text is selected on opening; for the empty "mood" case both the text and
            // the selection are empty.
            EXPECT_EQ(text1(d)->selectedText(), c.shown);
            EXPECT_EQ(text1(d)->accessibleName(), c.caption);
            EXPECT_EQ(platform::windowUserData(&d), c.userData);
            // Exactly one focus announcement, with the caption as its second field and the shown
            // text as its third.
            EXPECT_EQ(reader->calls.filter(QStringLiteral("FocusVoice|")),
                      QStringList{QStringLiteral("FocusVoice|%1|%2|Text1|frmEnter|0|1|1|0")
                                      .arg(c.caption, c.shown)});
            // The box is spoken as the caret moves.
            reader->calls.clear();
            QTest::keyClick(text1(d), Qt::Key_Home);
            EXPECT_FALSE(reader->calls.filter(QStringLiteral("Voice|")).isEmpty());
            QTest::keyClick(text1(d), Qt::Key_Return);
        });
        EXPECT_EQ(values.EnterResult, 1);
        // Return accepts, so EnterText ends equal to what was shown, including the empty text.
        EXPECT_EQ(values.EnterText, c.shown);
    }
}

TEST_F(EnterDialogTest, WorksWithoutAScreenReader) {
    // This bridge is never given a reader; its second hook fails the test if the bridge ever calls
    // it.
    speech::ReaderBridge silent(speech::ReaderBridge::Hooks{
        [](const QString&, const QString&) {}, [] { ADD_FAILURE() << "reader lost"; }});
    frmEnter dialog(silent, preferences, values);
    run(dialog, [](frmEnter& d) {
        type(text1(d), QStringLiteral("ahoj"));
        // Moving the caret is what makes the dialog speak when a reader is present; here it must
        // not call the failing hook.
        QTest::keyClick(text1(d), Qt::Key_Left);
        QTest::keyClick(text1(d), Qt::Key_Return);
    });
    EXPECT_EQ(values.EnterResult, 1);
    EXPECT_EQ(values.EnterText, QStringLiteral("ahoj"));
}

// Large letters for partially sighted users, and nothing of them cut off.
TEST_F(EnterDialogTest, LargeLightYellowBoxAndEveryControlWhole) {
    frmEnter dialog(bridge, preferences, values);
    dialog.setWindowTitle(QStringLiteral("Přidat kontakt, zadejte jméno Skype"));
    run(dialog, [](frmEnter& d) {
        QLineEdit* box = text1(d);
        EXPECT_EQ(box->font().pointSize(), frmEnter::kPointSize);
        // Light-yellow text on a black base for the entry box.
        EXPECT_EQ(box->palette().color(QPalette::Text), QColor(255, 255, 192));
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::black));
        auto* line = d.findChild<QFrame*>(QStringLiteral("Line1"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(255, 255, 192));
        EXPECT_EQ(button(d, "Command1")->text(), QStringLiteral("OK"));
        EXPECT_TRUE(button(d, "Command1")->isDefault());
        EXPECT_EQ(button(d, "Command2")->text(), QStringLiteral("Storno"));
        // The casts give the initializer list a single element type.
        for (QWidget* control : {static_cast<QWidget*>(box), static_cast<QWidget*>(line),
                                 static_cast<QWidget*>(button(d, "Command1")),
                                 static_cast<QWidget*>(button(d, "Command2"))}) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(control->isVisible());
            // geometry() is in parent coordinates, so comparing it with d.rect() holds only for
            // controls whose parent is the dialog.
            EXPECT_TRUE(d.rect().contains(control->geometry()));
            // Not squeezed below the size the style needs to draw the control whole.
            EXPECT_GE(control->height(), control->minimumSizeHint().height());
            EXPECT_GE(control->width(), control->minimumSizeHint().width());
        }
        d.reject();
    });
}

}  // namespace
