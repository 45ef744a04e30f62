/*
 * Tests frmFoundContact, the list of search results, run modally over a RecordingReader with a
 * details callback that records each handle it gets and can be made to throw. The fixture's run
 * fills the window through AddToList, pairing each item with the handle at the same index, waits
 * until the list has the focus and then hands over to the case. Tests check the focus and
 * selection announcements and how ChosenFoundIndex is written: the one-based row on Přidat or
 * Enter, 0 on every other way out. Others check when F2 or Detaily ask for details, that a
 * throwing callback leaves the window working, and the marks, ids, colours and sizes.
 */
#include "dialogs/frm_found_contact.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "dialogs/dialog_values.h"
#include "platform/window_marks.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

namespace {

using dialogs::frmFoundContact;

template <typename T>
T* control(QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

QListWidget* list1(QWidget& window) {
    return control<QListWidget>(window, "List1");
}

QPushButton* button(QWidget& window, const char* name) {
    return control<QPushButton>(window, name);
}

// Press and release together; modifiers default to none.
void key(QWidget* widget, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(widget, k, modifiers);
}

// The key a held F2 repeats: on X11 each repeat is a release and a press marked as such.
void repeatedF2Release(QWidget* widget) {
    // The final true marks the event as an autorepeat; it is sent alone, without a paired press,
    // so only the window's handling of repeated releases decides whether details open.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(widget, &release);
}

void clickLine(QListWidget* list, int row) {
    // visualItemRect is in viewport coordinates, so the click goes to the viewport, not to the
    // list widget itself.
    const QRect line = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
}

const QStringList kItems{QStringLiteral("Jana Nováková, Praha"), QStringLiteral("Petr Svoboda"),
                         QStringLiteral("zdenek.stransky")};
// Parallel to kItems; run reads it with value(i), which yields an empty handle for any row past
// its end.
const QStringList kHandles{QStringLiteral("jana"), QStringLiteral("petr"),
                           QStringLiteral("zdenek.stransky")};

class FoundContactTest : public ::testing::Test {
  protected:
    FoundContactTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
    }

    // Fills a fresh window with `items` as the search does and runs it modally; `drive` gets
    // it once the list has the focus and must close it.
    void run(const std::function<void(frmFoundContact&)>& drive,
             const QStringList& items = kItems) {
        // The handle is recorded before the throw, so a failing details call is still counted.
        frmFoundContact window(bridge, preferences, values, [this](const QString& handle) {
            detailsShown << handle;
            if (detailsFail) {
                throw std::runtime_error("no such user");
            }
        });
        for (qsizetype i = 0; i < items.size(); ++i) {
            window.AddToList(items.at(i), kHandles.value(i));
        }
        // Set only inside the timer, so the check after exec proves the case actually ran while
        // the window was modal.
        bool driven = false;
        QTimer::singleShot(0, &window, [&] {
            ASSERT_EQ(QApplication::activeModalWidget(), &window);
            driven = true;
            // Waits up to 1000 ms for the window to move the focus into the list.
            EXPECT_TRUE(QTest::qWaitFor([&] { return list1(window)->hasFocus(); }, 1000));
            drive(window);
            // If the case left the window open, the failure is recorded and done() ends exec, so
            // the loop can go on.
            if (window.isVisible()) {
                ADD_FAILURE() << "the window is still open";
                window.done(QDialog::Rejected);
            }
        });
        window.exec();
        EXPECT_TRUE(driven);
    }

    QStringList calls(const char* kind) const {
        // Anchored at the start, so asking for "Voice" does not also match "FocusVoice" lines, as
        // a plain substring filter would.
        return reader->calls.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(kind)));
    }

    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    speech::CommonPreferences preferences;
    dialogs::DialogValues values;
    QStringList detailsShown;
    bool detailsFail = false;
};

QString focusVoice(const QString& value) {
    // Expected focus announcement for the list; the field after the kind is empty and the line's
    // text comes next.
    return QStringLiteral("FocusVoice||%1|List1|frmFoundContact|0|1|1|0").arg(value);
}

TEST_F(FoundContactTest, FirstFocusSelectsTheFirstLineOnceAndEveryFocusAnnouncesTheLine) {
    run([&](frmFoundContact& w) {
        QListWidget* list = list1(w);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(list->item(0)->isSelected());
        // Said once, by the focus announcement alone.
        EXPECT_EQ(calls("FocusVoice"), QStringList{focusVoice(kItems.at(0))});
        EXPECT_TRUE(calls("Voice").isEmpty()) << calls("Voice").join(u'\n').toStdString();

        key(list, Qt::Key_Down);
        key(list, Qt::Key_Tab);
        ASSERT_TRUE(button(w, "cmdSelect")->hasFocus());
        reader->calls.clear();
        key(button(w, "cmdSelect"), Qt::Key_Backtab);
        ASSERT_TRUE(list->hasFocus());
        // Row 1 was chosen with Down before leaving; coming back by Backtab must keep it and
        // announce that line.
        EXPECT_EQ(list->currentRow(), 1) << "a later focus moved the user's choice";
        EXPECT_EQ(calls("FocusVoice"), QStringList{focusVoice(kItems.at(1))});
        key(list, Qt::Key_Escape);
    });
}

TEST_F(FoundContactTest, EmptyListAnnouncesNoLineAndChoosesNothing) {
    // Preset to 5 so the expected 0 shows the window writes it even with no lines.
    values.ChosenFoundIndex = 5;
    run(
        [&](frmFoundContact& w) {
            EXPECT_EQ(calls("FocusVoice"), QStringList{focusVoice(QString())});
            QTest::keyClick(list1(w), Qt::Key_F2);
            button(w, "cmdSelect")->click();
        },
        {});
    EXPECT_EQ(values.ChosenFoundIndex, 0);
    EXPECT_TRUE(detailsShown.isEmpty());
}

struct ChoiceCase {
    const char* name;
    std::function<void(frmFoundContact&)> answer;
    qint32 chosen;
};

// Worked values: two Downs from row 0 reach row 2 and Přidat gives 3; one Down and Enter gives 2;
// a cleared selection gives 0 although a current row remains.
TEST_F(FoundContactTest, PridatGivesTheSelectedLineFromOneAndEveryOtherWayOutGivesZero) {
    const auto down = [](frmFoundContact& w) { key(list1(w), Qt::Key_Down); };
    const ChoiceCase cases[] = {
        {"Přidat on the first line", [](frmFoundContact& w) { button(w, "cmdSelect")->click(); },
         1},
        {"Přidat on the last line",
         [&](frmFoundContact& w) {
             down(w);
             down(w);
             button(w, "cmdSelect")->click();
         },
         3},
        {"Enter in the list",
         [&](frmFoundContact& w) {
             down(w);
             key(list1(w), Qt::Key_Return);
         },
         2},
        {"a clicked line, then Přidat",
         [](frmFoundContact& w) {
             clickLine(list1(w), 2);
             button(w, "cmdSelect")->click();
         },
         3},
        {"Přidat with no line selected",
         [](frmFoundContact& w) {
             list1(w)->clearSelection();
             button(w, "cmdSelect")->click();
         },
         0},
        {"Storno after moving",
         [&](frmFoundContact& w) {
             down(w);
             button(w, "cmdCancel")->click();
         },
         0},
        {"Escape in the list",
         [&](frmFoundContact& w) {
             down(w);
             key(list1(w), Qt::Key_Escape);
         },
         0},
        {"Escape on Přidat",
         [](frmFoundContact& w) { key(button(w, "cmdSelect"), Qt::Key_Escape); }, 0},
        {"close box", [](frmFoundContact& w) { w.close(); }, 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case, so 0 must be written by the window rather than left over.
        values.ChosenFoundIndex = 7;  // left over from an earlier search
        run(c.answer);
        EXPECT_EQ(values.ChosenFoundIndex, c.chosen);
    }
}

struct DetailsCase {
    const char* name;
    std::function<void(frmFoundContact&)> keys;
    QStringList shown;
};

// Details open when F2 is let go, from any control or the window, for the selected line's handle;
// a press alone or an autorepeat release opens nothing.
TEST_F(FoundContactTest, F2LetGoAnywhereShowsTheSelectedUsersDetails) {
    const auto down = [](frmFoundContact& w) { key(list1(w), Qt::Key_Down); };
    const DetailsCase cases[] = {
        {"F2 in the list", [](frmFoundContact& w) { key(list1(w), Qt::Key_F2); }, {"jana"}},
        {"F2 on the second line",
         [&](frmFoundContact& w) {
             down(w);
             key(list1(w), Qt::Key_F2);
         },
         {"petr"}},
        {"F2 on Storno",
         [&](frmFoundContact& w) {
             down(w);
             down(w);
             // Tab sent to the list still moves the window's focus on from whichever control has
             // it; after three, the focus is on cmdCancel, as asserted.
             key(list1(w), Qt::Key_Tab);
             key(list1(w), Qt::Key_Tab);
             key(list1(w), Qt::Key_Tab);
             QWidget* cancel = button(w, "cmdCancel");
             ASSERT_TRUE(cancel->hasFocus());
             key(cancel, Qt::Key_F2);
         },
         {"zdenek.stransky"}},
        {"F2 on the window itself", [](frmFoundContact& w) { key(&w, Qt::Key_F2); }, {"jana"}},
        {"Detaily clicked", [](frmFoundContact& w) { button(w, "cmdDetails")->click(); }, {"jana"}},
        {"F2 pressed, not yet let go",
         [](frmFoundContact& w) { QTest::keyPress(list1(w), Qt::Key_F2); },
         {}},
        {"F2 held: its repeats open nothing more",
         [](frmFoundContact& w) {
             QTest::keyPress(list1(w), Qt::Key_F2);
             repeatedF2Release(list1(w));
             repeatedF2Release(list1(w));
             QTest::keyRelease(list1(w), Qt::Key_F2);
         },
         {"jana"}},
        {"F1 and F3 let go",
         [](frmFoundContact& w) {
             key(list1(w), Qt::Key_F1);
             key(list1(w), Qt::Key_F3);
         },
         {}},
        {"no line selected",
         [](frmFoundContact& w) {
             list1(w)->clearSelection();
             key(list1(w), Qt::Key_F2);
         },
         {}},
    };
    for (const DetailsCase& c : cases) {
        SCOPED_TRACE(c.name);
        detailsShown.clear();
        run([&](frmFoundContact& w) {
            c.keys(w);
            // Showing details must leave the results window open.
            EXPECT_TRUE(w.isVisible()) << "the details closed the results";
            key(&w, Qt::Key_Escape);
        });
        EXPECT_EQ(detailsShown, c.shown);
        // Every case ends with Escape, so nothing is chosen.
        EXPECT_EQ(values.ChosenFoundIndex, 0);
    }
}

// After the callback throws, the window still takes keys and clicks: Down then Přidat writes row 1
// plus one, 2.
TEST_F(FoundContactTest, FailingDetailsLeaveTheWindowUsable) {
    detailsFail = true;
    run([&](frmFoundContact& w) {
        key(list1(w), Qt::Key_F2);
        key(list1(w), Qt::Key_Down);
        button(w, "cmdSelect")->click();
    });
    EXPECT_EQ(detailsShown, QStringList{"jana"});
    EXPECT_EQ(values.ChosenFoundIndex, 2);
}

TEST_F(FoundContactTest, ChosenLineIsSpokenWhetherClickedOrReachedByKey) {
    run([&](frmFoundContact& w) {
        QListWidget* list = list1(w);
        reader->calls.clear();
        clickLine(list, 2);
        EXPECT_EQ(calls("Voice"), QStringList{"Voice|2|0|" + kItems.at(2)});
        reader->calls.clear();
        // Clicking the already current line changes no selection, yet the line must still be
        // spoken.
        clickLine(list, 2);  // the same line again: nothing changes, and it is said again
        EXPECT_EQ(calls("Voice"), QStringList{"Voice|2|0|" + kItems.at(2)});
        reader->calls.clear();
        key(list, Qt::Key_Up);
        EXPECT_EQ(calls("Voice"), QStringList{"Voice|2|0|" + kItems.at(1)});
        key(list, Qt::Key_Escape);
    });
}

TEST_F(FoundContactTest, MarksNamesAndColours) {
    // The expectations below read 0x0000FF as red and 0xFF0000 as blue, so the low byte of these
    // values is red.
    preferences.UiForeColor = 0x0000FF;  // red
    preferences.UiBackColor = 0xFF0000;  // blue
    // Built with no details callback and never run; the checks below need only construction.
    frmFoundContact w(bridge, preferences, values, nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kontakty"));
    EXPECT_EQ(platform::windowUserData(&w), 2114);
    struct Control {
        const char* name;
        int id;
        QString caption;
    };
    const Control controls[] = {
        {"List1", 1, {}},
        {"cmdCancel", 2, QStringLiteral("Storno")},
        {"cmdSelect", 3, QStringLiteral("Přidat...")},
        {"cmdDetails", 4, QStringLiteral("Detaily F2")},
    };
    // Each control must have its id and a non-empty accessible name; captions are compared only
    // for push buttons, so the list's empty caption is not checked.
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* widget = control<QWidget>(w, c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(platform::GetControlId(widget), c.id);
        EXPECT_FALSE(widget->accessibleName().isEmpty());
        if (auto* push = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(push->text(), c.caption);
        }
    }
    QListWidget* list = list1(w);
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(Qt::blue));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::blue));
    // The separator line takes the foreground colour as its WindowText.
    EXPECT_EQ(control<QFrame>(w, "Line1")->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(FoundContactTest, LargeLettersAndNothingCutOff) {
    // A long line with commas, to show the list is wide enough for its longest entry.
    const QStringList items{QStringLiteral("Zdeněk Stránský, Olomouc, Česká republika"),
                            QStringLiteral("Jana Nováková")};
    run(
        [&](frmFoundContact& w) {
            QListWidget* list = list1(w);
            EXPECT_GE(list->font().pointSize(), 20);
            const QFontMetrics metrics(list->font());
            for (int row = 0; row < list->count(); ++row) {
                // The viewport must be at least as wide as each line's text in the list's font, so
                // nothing is cut and no horizontal scroll bar appears.
                EXPECT_GE(list->viewport()->width(),
                          metrics.horizontalAdvance(list->item(row)->text()))
                    << row;
            }
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
            for (const char* name : {"cmdSelect", "cmdDetails", "cmdCancel"}) {
                QPushButton* push = button(w, name);
                // Compared with sizeHint rather than minimumSizeHint, so each button is wide
                // enough for its whole caption.
                EXPECT_GE(push->width(), push->sizeHint().width()) << name;
                EXPECT_TRUE(w.rect().contains(push->geometry())) << name;
            }
            key(list, Qt::Key_Escape);
        },
        items);
}

}  // namespace
