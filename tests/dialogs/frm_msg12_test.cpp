/*
 * Drives the message box that dialogs::ShowDialog opens, through a fixture that owns a reader
 * bridge over a recording reader and the preferences handed to each box. Each test calls show,
 * which queues a zero-delay timer before ShowDialog blocks in the box's modal loop. The timer
 * fires inside that loop, finds the active frmMsg12 and passes it to a lambda that inspects it and
 * answers by key, click or close. The tests check the result per kind, the reader calls made while
 * the box is open, the read-only message and its font sizing, and how DialogField reads and grows
 * the spec.
 */
#include "dialogs/frm_msg12.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/show_dialog.h"
#include "platform/window_marks.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

namespace {

using dialogs::frmMsg12;

// A bridge to a recording reader, and a way to drive the modal box ShowDialog opens.
class MessageBoxTest : public ::testing::Test {
  protected:
    // The bridge hooks do nothing. The bridge takes the recording reader, and reader keeps a raw
    // pointer to it so tests can read its calls. Whatever the connect recorded is cleared last, so
    // each test sees only the calls its own actions cause.
    MessageBoxTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
        bridge.ReaderConnect(false);
        reader->calls.clear();
    }

    // Runs ShowDialog; `drive` gets the open box once its modal loop runs and must answer
    // it. A box left open is closed here, so a fault fails the test instead of hanging it.
    qint32 show(qint32 kind, QString& spec, const std::function<void(frmMsg12&)>& drive) {
        bool driven = false;
        // The queued callback captures driven and drive by reference, so it must not outlive this
        // call; tying it to this local object keeps a kind that shows no box from leaving a timer
        // to fire later, in another test.
        QObject pending;  // drops the timer when no modal loop ever ran it
        QTimer::singleShot(0, &pending, [&] {
            // Zero-delay timers run only from an event loop, and the first one to run is the box's
            // modal loop, so the active modal widget is the box. Anything else casts to null and
            // nothing is driven.
            auto* box = qobject_cast<frmMsg12*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            driven = true;
            drive(*box);
            if (box->isVisible()) {
                ADD_FAILURE() << "the box is still open";
                // Rejecting ends the modal loop, so ShowDialog returns and the test goes on
                // instead of waiting forever.
                box->done(QDialog::Rejected);
            }
        });
        const qint32 result = dialogs::ShowDialog(bridge, preferences, kind, spec);
        // An undriven run passes only when ShowDialog returned -1, the result the unsupported-kind
        // test expects.
        EXPECT_TRUE(driven || result == -1) << "no modal box was shown";
        return result;
    }

    // Keys go to the message text box rather than to the dialog, so each test covers a key as that
    // control receives it.
    static void key(frmMsg12& box, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(box.txtMessage, key, modifiers);
    }

    // filter matches substrings, so this also keeps FocusVoice entries, since "FocusVoice|"
    // contains "Voice|".
    QStringList voices() const { return reader->calls.filter(QStringLiteral("Voice|")); }

    // Declared before reader and preferences, so it is built first. The constructor then hands it
    // the recording reader.
    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    // Passed to ShowDialog and to boxes built directly, so a test can set colours before a box
    // exists.
    speech::CommonPreferences preferences;
};

// One way of answering: the kind passed to ShowDialog, the action applied to the open box, the
// result ShowDialog must return and the window user data the box must carry while open.
struct AnswerCase {
    const char* name;
    qint32 kind;
    std::function<void(frmMsg12&)> answer;
    qint32 expected;
    int userData;
};

// In these cases kinds 0 and 1 carry the notice user data and kinds 2 and 3 the question user
// data. Enter, keypad Enter or the yes button give 1. Escape, the no button or closing the window
// give 0, and so does Escape sent to a button rather than to the message.
TEST_F(MessageBoxTest, EveryWayOfAnsweringGivesItsResult) {
    const auto enter = [](frmMsg12& b) { key(b, Qt::Key_Return); };
    const auto escape = [](frmMsg12& b) { key(b, Qt::Key_Escape); };
    const AnswerCase cases[] = {
        {"notice Enter", 1, enter, 1, dialogs::kNoticeUserData},
        {"notice Escape", 1, escape, 0, dialogs::kNoticeUserData},
        {"notice kind 0 Enter", 0, enter, 1, dialogs::kNoticeUserData},
        {"notice OK clicked", 1, [](frmMsg12& b) { b.cmdYES->click(); }, 1,
         dialogs::kNoticeUserData},
        {"notice close box", 1, [](frmMsg12& b) { b.close(); }, 0, dialogs::kNoticeUserData},
        {"question Enter", 3, enter, 1, dialogs::kQuestionUserData},
        {"question keypad Enter", 3, [](frmMsg12& b) { key(b, Qt::Key_Enter, Qt::KeypadModifier); },
         1, dialogs::kQuestionUserData},
        {"question Escape", 3, escape, 0, dialogs::kQuestionUserData},
        {"question kind 2 Escape", 2, escape, 0, dialogs::kQuestionUserData},
        {"question close box", 3, [](frmMsg12& b) { b.close(); }, 0, dialogs::kQuestionUserData},
        {"question Ano clicked", 3, [](frmMsg12& b) { b.cmdYES->click(); }, 1,
         dialogs::kQuestionUserData},
        {"question Ne clicked", 3, [](frmMsg12& b) { b.cmdNO->click(); }, 0,
         dialogs::kQuestionUserData},
        {"question Escape on a button", 3,
         [](frmMsg12& b) { QTest::keyClick(b.cmdYES, Qt::Key_Escape); }, 0,
         dialogs::kQuestionUserData},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made again each round, because showing a box appends separators to the spec.
        QString spec = QStringLiteral("Blokovat kontakt: Eliška?|Pellamor");
        int userData = 0;
        const qint32 result = show(c.kind, spec, [&](frmMsg12& box) {
            // Read before answering, while the box is still open.
            userData = platform::windowUserData(&box);
            c.answer(box);
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(userData, c.userData);
    }
}

// Each of these kinds lies outside 0 to 3. It must return -1 and leave the spec unchanged, unlike
// a shown box, which grows it. The reader must get no call at all.
TEST_F(MessageBoxTest, UnsupportedKindsShowNothingAndReadNothing) {
    for (const qint32 kind : {-1, 4, 5, 6, 8, 15, 16, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(kind);
        QString spec = QStringLiteral("Zpráva|Titulek");
        EXPECT_EQ(show(kind, spec, [](frmMsg12&) { ADD_FAILURE() << "a box was shown"; }), -1);
        EXPECT_EQ(spec, QStringLiteral("Zpráva|Titulek"));
        EXPECT_TRUE(reader->calls.isEmpty()) << reader->calls.join(u'\n').toStdString();
    }
}

TEST_F(MessageBoxTest, NoticeShowsOneCentredOkButton) {
    QString spec = QStringLiteral("Byly přijaty nové zprávy.|Pellamor");
    show(1, spec, [&](frmMsg12& box) {
        EXPECT_EQ(box.txtMessage->toPlainText(), QStringLiteral("Byly přijaty nové zprávy."));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Pellamor"));
        EXPECT_EQ(box.cmdYES->text(), QStringLiteral("OK"));
        EXPECT_TRUE(box.cmdYES->isVisible());
        EXPECT_FALSE(box.cmdNO->isVisible());
        EXPECT_FALSE(box.cmdNO->isEnabled());
        EXPECT_FALSE(box.cmdOK->isVisible());
        const int centre = box.cmdYES->mapTo(&box, box.cmdYES->rect().center()).x();
        // The yes button's centre, mapped into box coordinates, must fall within one pixel of half
        // the box width. A 400-pixel box, for example, accepts x from 199 to 201, which allows for
        // integer rounding in the layout.
        EXPECT_NEAR(centre, box.width() / 2, 1);
        key(box, Qt::Key_Return);
    });
}

// Exact equality with the labels shows there is no '&' in them, so neither button has a mnemonic.
TEST_F(MessageBoxTest, QuestionShowsYesAndNoWithoutAccessKeys) {
    QString spec = QStringLiteral("Žádost o autorizaci od: Dana. Přijmout?|Dovrell Autorizace");
    show(3, spec, [&](frmMsg12& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Dovrell Autorizace"));
        EXPECT_EQ(box.cmdYES->text(), QStringLiteral("Ano"));
        EXPECT_EQ(box.cmdNO->text(), QStringLiteral("Ne"));
        EXPECT_TRUE(box.cmdNO->isVisible());
        EXPECT_TRUE(box.cmdNO->isEnabled());
        key(box, Qt::Key_Escape);
    });
}

// With no '|' the first field is the whole text and the second is empty, so the title is empty.
TEST_F(MessageBoxTest, SpecWithoutSeparatorGivesAnEmptyCaption) {
    QString spec = QStringLiteral("Jen zpráva");
    show(1, spec, [&](frmMsg12& box) {
        EXPECT_EQ(box.txtMessage->toPlainText(), QStringLiteral("Jen zpráva"));
        EXPECT_TRUE(box.windowTitle().isEmpty());
        key(box, Qt::Key_Return);
    });
}

TEST_F(MessageBoxTest, SilencesTheReaderBeforeShowingThenAnnouncesCaptionAndMessage) {
    QString spec = QStringLiteral("Odebrat ze seznamu kontakt: Dana?|Pellamor");
    QStringList whileOpen;
    show(3, spec, [&](frmMsg12& box) {
        // Lets announcements queued after the box appeared reach the reader before the calls are
        // copied.
        QApplication::processEvents();
        whileOpen = reader->calls;
        key(box, Qt::Key_Escape);
    });
    ASSERT_FALSE(whileOpen.isEmpty());
    // The silencing Voice call must come first, ahead of the FocusVoice call that names caption,
    // message, control and form.
    EXPECT_EQ(whileOpen.first(), QStringLiteral("Voice|4|0|"));
    EXPECT_TRUE(whileOpen.contains(QStringLiteral(
        "FocusVoice|Pellamor|Odebrat ze seznamu kontakt: Dana?|txtMessage|frmMsg12|0|0|1|0")))
        << whileOpen.join(u'\n').toStdString();
}

TEST_F(MessageBoxTest, TypingCannotEditTheMessageAndSpaceRepeatsIt) {
    QString spec = QStringLiteral("Byly přijaty nové zprávy.|Pellamor");
    show(1, spec, [&](frmMsg12& box) {
        reader->calls.clear();
        // Letters and a hyphen, then Backspace and Delete: none may change the text or produce any
        // Voice or FocusVoice call.
        QTest::keyClicks(box.txtMessage, QStringLiteral("ab-"));
        // Key_unknown with text delivers a character that no Qt::Key code names, as a layout does
        // for a letter with a diacritic.
        QTest::sendKeyEvent(QTest::Click, box.txtMessage, Qt::Key_unknown, QStringLiteral("ě"),
                            Qt::NoModifier);
        for (const Qt::Key k : {Qt::Key_Backspace, Qt::Key_Delete}) {
            key(box, k);
        }
        // Nothing to echo either: no key of these reached the spoken text box.
        EXPECT_TRUE(voices().isEmpty()) << voices().join(u'\n').toStdString();
        // In an editable box, Backspace at the end would delete the final full stop. Here the text
        // must stay whole and the box open.
        key(box, Qt::Key_End);
        key(box, Qt::Key_Backspace);
        EXPECT_EQ(box.txtMessage->toPlainText(), QStringLiteral("Byly přijaty nové zprávy."));
        EXPECT_TRUE(box.isVisible());
        reader->calls.clear();
        // Space produces exactly one Voice call, the whole message, and inserts nothing.
        key(box, Qt::Key_Space);
        EXPECT_EQ(voices(), QStringList{QStringLiteral("Voice|2|0|Byly přijaty nové zprávy.")});
        EXPECT_EQ(box.txtMessage->toPlainText(), QStringLiteral("Byly přijaty nové zprávy."));
        key(box, Qt::Key_Return);
    });
}

// Home puts the caret at 0. Right must move it to 1, so navigation still works, and the move must
// be spoken.
TEST_F(MessageBoxTest, ArrowKeysStillReachTheSpokenTextBox) {
    QString spec = QStringLiteral("Byly přijaty nové zprávy.|Pellamor");
    show(1, spec, [&](frmMsg12& box) {
        key(box, Qt::Key_Home);
        reader->calls.clear();
        key(box, Qt::Key_Right);
        EXPECT_EQ(box.txtMessage->textCursor().position(), 1);
        EXPECT_FALSE(voices().isEmpty()) << "the caret move was not echoed";
        key(box, Qt::Key_Return);
    });
}

// Keys pressed in order, each with its modifiers, and the point size expected afterwards.
struct FontCase {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    int expectedSize;
};

// Keypad plus adds 10 points and keypad minus removes 10, never below 20. Plus, minus, minus goes
// 30, 20, 20. Main-row plus and minus lack the keypad modifier, so they count as typing: they
// neither resize nor insert.
TEST_F(MessageBoxTest, KeypadPlusAndMinusResizeTheMessageButNotBelowTwenty) {
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const FontCase cases[] = {
        {"minus at 20", {{Qt::Key_Minus, keypad}}, 20},
        {"plus", {{Qt::Key_Plus, keypad}}, 30},
        {"plus twice, minus",
         {{Qt::Key_Plus, keypad}, {Qt::Key_Plus, keypad}, {Qt::Key_Minus, keypad}},
         30},
        {"plus, minus, minus",
         {{Qt::Key_Plus, keypad}, {Qt::Key_Minus, keypad}, {Qt::Key_Minus, keypad}},
         20},
        {"main-row plus and minus are plain characters",
         {{Qt::Key_Plus, {}}, {Qt::Key_Minus, {}}},
         20},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString spec = QStringLiteral("Zpráva|Titulek");
        show(1, spec, [&](frmMsg12& box) {
            // A failed ASSERT returns only from this lambda. show then finds the box still open,
            // closes it and adds its own failure.
            ASSERT_EQ(box.txtMessage->font().pointSize(), frmMsg12::kMinMessagePointSize);
            for (const auto& [k, modifiers] : c.keys) {
                key(box, k, modifiers);
            }
            EXPECT_EQ(box.txtMessage->font().pointSize(), c.expectedSize);
            EXPECT_EQ(box.txtMessage->toPlainText(), QStringLiteral("Zpráva"));
            key(box, Qt::Key_Return);
        });
    }
}

// The exact ceiling is not fixed here. 1000 presses must stop somewhere above 20 and no higher
// than 200.
TEST_F(MessageBoxTest, KeypadPlusStopsAtAnUpperBound) {
    QString spec = QStringLiteral("Zpráva|Titulek");
    show(1, spec, [&](frmMsg12& box) {
        for (int i = 0; i < 1000; ++i) {
            key(box, Qt::Key_Plus, Qt::KeypadModifier);
        }
        EXPECT_LE(box.txtMessage->font().pointSize(), 200);
        EXPECT_GT(box.txtMessage->font().pointSize(), 20);
        key(box, Qt::Key_Return);
    });
}

// Each shown box appends two separators: round 1 leaves the original plus "||", round 2 plus
// "||||". The first two fields are unchanged, so message and caption still read right.
TEST_F(MessageBoxTest, SameSpecVariableWorksTwiceAlthoughItGrows) {
    const QString original = QStringLiteral("Blokovat kontakt: Dana?|Pellamor");
    QString spec = original;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QString message, caption;
        EXPECT_EQ(show(3, spec,
                       [&](frmMsg12& box) {
                           message = box.txtMessage->toPlainText();
                           caption = box.windowTitle();
                           key(box, Qt::Key_Return);
                       }),
                  1);
        EXPECT_EQ(message, QStringLiteral("Blokovat kontakt: Dana?"));
        EXPECT_EQ(caption, QStringLiteral("Pellamor"));
        EXPECT_EQ(spec, original + QString(2 * round, u'|'));
    }
}

// Fields are numbered from 1. A missing field, n of 0 or less, or INT_MAX gives an empty string:
// "a||c" with 3 gives "c", while "a|b" with 0 gives "". Every call appends exactly one '|',
// whatever n is.
TEST(DialogField, ReadsFieldsAndGrowsTheSpecByOneSeparatorPerCall) {
    struct Case {
        QString spec;
        int n;
        QString expected;
    };
    const Case cases[] = {
        {"a|b", 1, "a"}, {"a|b", 2, "b"},  {"a|b", 3, ""}, {"a", 2, ""},    {"", 1, ""},
        {"|b", 1, ""},   {"a||c", 3, "c"}, {"a|b", 0, ""}, {"a|b", -5, ""}, {"a|b", INT_MAX, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec.toStdString() + " #" + std::to_string(c.n));
        QString spec = c.spec;
        EXPECT_EQ(dialogs::DialogField(spec, c.n), c.expected);
        EXPECT_EQ(spec, c.spec + u'|');
    }
}

// A box built directly, without ShowDialog, starts unanswered and carries the loaded user data.
// The low byte of a colour value is red, so 0x0000FF shows red and 0xFF0000 blue, on the message
// and on Line1.
TEST_F(MessageBoxTest, FreshBoxStartsUnansweredInTheUserColours) {
    preferences.UiForeColor = 0x0000FF;  // red
    preferences.UiBackColor = 0xFF0000;  // blue
    frmMsg12 box(bridge, preferences);
    EXPECT_EQ(box.DialogResult, 0);
    EXPECT_EQ(platform::windowUserData(&box), frmMsg12::kLoadedUserData);
    EXPECT_EQ(box.txtMessage->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(box.txtMessage->palette().color(QPalette::Base), QColor(Qt::blue));
    EXPECT_EQ(box.Line1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(box.txtMessage->accessibleName().isEmpty());
}

}  // namespace
