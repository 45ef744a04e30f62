/*
 * Tests frmFind, the search dialog, run modally over a RecordingReader and checked through the
 * FindText, FindDirection and EnterResult fields of DialogValues. The fixture's run constructs a
 * fresh dialog from the same values on each call, so a second run sees what the first wrote, as
 * successive searches would. Cases cover which direction button the stored direction checks, that
 * text and direction go back only on OK, and reselecting and announcing the last search. They also
 * cover running without a reader, and the fonts, label naming and drawn colours of the controls,
 * checked by grabbing widgets to images.
 */
#include "dialogs/frm_find.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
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

using dialogs::frmFind;

// Returns nullptr when no child has both this type and this object name.
template <typename T>
T* control(QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

QLineEdit* text1(QWidget& dialog) {
    return control<QLineEdit>(dialog, "Text1");
}

void type(QWidget* box, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Whether the widget, as drawn, has pixels of `colour` in the given columns.
bool drawsIn(QWidget* widget, const QColor& colour, int fromX, int toX) {
    // Renders the widget at its current size; only pixels exactly equal to colour count, so
    // blended edge pixels do not.
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        // The column range is clamped to the image, so bounds past either edge are cut rather than
        // read; an empty range makes the function return false.
        for (int x = std::max(fromX, 0); x < std::min(toX, image.width()); ++x) {
            if (image.pixelColor(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

class FindDialogTest : public ::testing::Test {
  protected:
    FindDialogTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
    }

    // Loads a fresh dialog from `values` and runs it modally, as the program does for each
    // search; `drive` gets it with the focus in the box and must close it.
    void run(const std::function<void(frmFind&)>& drive) {
        frmFind dialog(bridge, preferences, values);
        runWithFocusInText1(dialog, drive);
    }

    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    speech::CommonPreferences preferences;
    dialogs::DialogValues values;
};

// directionIn is stored before opening, checkedAtOpen names the direction button expected to be
// checked, and result, text and directionOut are the values expected after closing.
struct FindCase {
    const char* name;
    qint32 directionIn;
    const char* checkedAtOpen;
    std::function<void(frmFind&)> answer;
    qint32 result;
    QString text;
    qint32 directionOut;
};

// Worked mapping from the cases: an incoming 1 checks optDir1 (Dolů), while -1 or a stray 0 check
// optDir0 (Nahoru); on OK, Nahoru writes -1 and Dolů writes 1.
TEST_F(FindDialogTest, DirectionAndTextGoBackOnlyOnOk) {
    const auto enter = [](frmFind& d) { QTest::keyClick(text1(d), Qt::Key_Return); };
    const auto up = [](frmFind& d) { control<QRadioButton>(d, "optDir0")->click(); };
    const auto down = [](frmFind& d) { control<QRadioButton>(d, "optDir1")->click(); };
    const auto typeWord = [](frmFind& d) { type(text1(d), QStringLiteral("čaj")); };
    const QString old = QStringLiteral("pes");
    const FindCase cases[] = {
        {"first opening, Enter", dialogs::DialogValues{}.FindDirection, "optDir1", enter, 1, old,
         1},
        {"Nahoru chosen, OK clicked", 1, "optDir1",
         [&](frmFind& d) {
             typeWord(d);
             up(d);
             control<QPushButton>(d, "Command1")->click();
         },
         1, QStringLiteral("čaj"), -1},
        {"up kept, Enter on a direction", -1, "optDir0",
         [](frmFind& d) { QTest::keyClick(control<QRadioButton>(d, "optDir0"), Qt::Key_Return); },
         1, old, -1},
        {"Dolů chosen from up", -1, "optDir0",
         [&](frmFind& d) {
             down(d);
             enter(d);
         },
         1, old, 1},
        {"a stray direction opens as up", 0, "optDir0", enter, 1, old, -1},
        {"Escape after typing and choosing", 1, "optDir1",
         [&](frmFind& d) {
             typeWord(d);
             up(d);
             QTest::keyClick(text1(d), Qt::Key_Escape);
         },
         0, old, 1},
        {"Storno clicked", 1, "optDir1",
         [&](frmFind& d) {
             typeWord(d);
             control<QPushButton>(d, "Command2")->click();
         },
         0, old, 1},
        {"close box", -1, "optDir0",
         [&](frmFind& d) {
             typeWord(d);
             d.close();
         },
         0, old, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        values.FindText = old;
        values.FindDirection = c.directionIn;
        // Preset to 1 so the check inside the dialog proves that opening resets it to 0 before any
        // answer.
        values.EnterResult = 1;  // left from an earlier use
        // Collects the name of each checked button; if both or neither were checked, the
        // comparison with one expected name fails.
        QString checked;
        run([&](frmFind& d) {
            EXPECT_EQ(values.EnterResult, 0);
            for (const char* name : {"optDir0", "optDir1"}) {
                if (control<QRadioButton>(d, name)->isChecked()) {
                    checked += QString::fromLatin1(name);
                }
            }
            c.answer(d);
        });
        EXPECT_EQ(checked, QString::fromLatin1(c.checkedAtOpen));
        EXPECT_EQ(values.EnterResult, c.result);
        EXPECT_EQ(values.FindText, c.text);
        EXPECT_EQ(values.FindDirection, c.directionOut);
    }
}

TEST_F(FindDialogTest, NextOpeningShowsTheLastSearchSelectedAndAnnouncesIt) {
    // The first search stores Řehoř and up (-1); the second opening must show both.
    run([](frmFind& d) {
        type(text1(d), QStringLiteral("Řehoř"));
        control<QRadioButton>(d, "optDir0")->click();
        QTest::keyClick(text1(d), Qt::Key_Return);
    });
    // Cleared so only the second opening's announcements are counted.
    reader->calls.clear();
    run([&](frmFind& d) {
        EXPECT_EQ(platform::windowUserData(&d), frmFind::kUserData);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Hledat"));
        EXPECT_TRUE(control<QRadioButton>(d, "optDir0")->isChecked());
        EXPECT_EQ(text1(d)->selectedText(), QStringLiteral("Řehoř"));
        // The label's text is the second field of the announcement, then the search text.
        EXPECT_EQ(
            reader->calls.filter(QStringLiteral("FocusVoice|")),
            QStringList{QStringLiteral("FocusVoice|Hledané slovo:|Řehoř|Text1|frmFind|0|1|1|0")});
        // Back from the direction buttons: the whole text is selected and announced again.
        reader->calls.clear();
        // End removes the selection, so the following check shows that coming back with Backtab
        // selects the whole text again.
        QTest::keyClick(text1(d), Qt::Key_End);
        control<QRadioButton>(d, "optDir0")->setFocus(Qt::TabFocusReason);
        text1(d)->setFocus(Qt::BacktabFocusReason);
        EXPECT_EQ(text1(d)->selectedText(), QStringLiteral("Řehoř"));
        EXPECT_EQ(reader->calls.filter(QStringLiteral("FocusVoice|")).size(), 1);
        // reject writes nothing back, so the values checked below are those stored by the first
        // search.
        d.reject();
    });
    EXPECT_EQ(values.FindText, QStringLiteral("Řehoř"));
    EXPECT_EQ(values.FindDirection, -1);
}

TEST_F(FindDialogTest, WorksWithoutAScreenReader) {
    speech::ReaderBridge silent(speech::ReaderBridge::Hooks{
        [](const QString&, const QString&) {}, [] { ADD_FAILURE() << "reader lost"; }});
    // Runs the dialog directly rather than through run: the keys go straight to the box without
    // waiting for its focus.
    frmFind dialog(silent, preferences, values);
    // With the dialog as context, the lambda fires once exec's event loop starts.
    QTimer::singleShot(0, &dialog, [&] {
        type(text1(dialog), QStringLiteral("kočka"));
        QTest::keyClick(text1(dialog), Qt::Key_Left);
        QTest::keyClick(text1(dialog), Qt::Key_Return);
    });
    dialog.exec();
    EXPECT_EQ(values.EnterResult, 1);
    EXPECT_EQ(values.FindText, QStringLiteral("kočka"));
}

// Large letters, nothing cut off; the screen reader names the box from its label, and the
// label keeps its text readable.
TEST_F(FindDialogTest, LargeControlsWholeAndTheBoxNamedByItsLabel) {
    run([](frmFind& d) {
        auto* label = control<QLabel>(d, "Label1");
        EXPECT_EQ(label->text(), QStringLiteral("Hledané slovo:"));
        // The box's accessible name comes from this buddy label, while the label's own accessible
        // name stays empty.
        EXPECT_EQ(label->buddy(), text1(d));
        EXPECT_TRUE(label->accessibleName().isEmpty());
        EXPECT_EQ(text1(d)->accessibleName(), QStringLiteral("Hledané slovo:"));
        EXPECT_EQ(control<QRadioButton>(d, "optDir0")->text(), QStringLiteral("Nahoru"));
        EXPECT_EQ(control<QRadioButton>(d, "optDir1")->text(), QStringLiteral("Dolů"));
        EXPECT_EQ(control<QPushButton>(d, "Command1")->text(), QStringLiteral("OK"));
        EXPECT_TRUE(control<QPushButton>(d, "Command1")->isDefault());
        EXPECT_EQ(control<QPushButton>(d, "Command2")->text(), QStringLiteral("Storno"));
        // Both directions are seen: the caption, and the mark of the one not chosen.
        for (const char* name : {"optDir0", "optDir1"}) {
            SCOPED_TRACE(name);
            auto* direction = control<QRadioButton>(d, name);
            const QColor text(Qt::yellow);
            // The left strip, half the widget's height wide, is taken as the indicator's place;
            // the range from one height onward as the caption's.
            EXPECT_TRUE(drawsIn(direction, text, 0, direction->height() / 2));
            EXPECT_TRUE(drawsIn(direction, text, direction->height(), direction->width()));
        }
        for (const char* name : {"Label1", "Text1", "optDir0", "optDir1", "Command1", "Command2"}) {
            SCOPED_TRACE(name);
            auto* widget = control<QWidget>(d, name);
            ASSERT_NE(widget, nullptr);
            // Each listed control uses the dialog's large point size, not only the box.
            EXPECT_EQ(widget->font().pointSize(), frmFind::kPointSize);
            EXPECT_TRUE(widget->isVisible());
            EXPECT_TRUE(d.rect().contains(widget->geometry()));
            EXPECT_GE(widget->height(), widget->minimumSizeHint().height());
            EXPECT_GE(widget->width(), widget->minimumSizeHint().width());
        }
        d.reject();
    });
}

}  // namespace
