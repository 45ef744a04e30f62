/*
 * Drives the action menu dialog through its modal run. A zero-delay timer fires inside the loop
 * InitActions enters, lets the test press keys, click labels or read the layout, and closes the
 * menu if it is still open. A menu text is a semicolon-separated question and answers, with field
 * i shown on label i. Speech goes through a ReaderBridge into a RecordingReader whose logged calls
 * are compared, and the yellow-on-black preference marks the selected label with a yellow
 * background. The cases cover opening, key and letter moves, choosing by key or mouse, choice
 * notices in a transcript, and fitting a small work area.
 */
#include "dialogs/frm_action.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "platform/transcript.h"
#include "platform/window_marks.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

namespace {

// The question and five answers use labels 0 to 5, so lastItem is 5 and Zpět is answer 5.
const QString kContactFull =
    QStringLiteral("Co dělat?;Volat;Poslat zprávu;Otevřít historii;Poslat soubor;Zpět");
// Without the history answer there are four answers, and Zpět is answer 4.
const QString kContactShort = QStringLiteral("Co dělat?;Volat;Poslat zprávu;Poslat soubor;Zpět");
const QString kBlocked = QStringLiteral("Co dělat?;Odblokovat;Zpět");
// Answers 3 and 4 start with V and answer 2 with S, which the letter cases rely on.
const QString kExit = QStringLiteral(
    "Co dělat?;Ukončit Pellamor;Skrýt Pellamor;Vždy ukončit a příště se již neptat;"
    "Vždy skrýt a příště se již neptat;Zpět");

// A key the test presses (or releases) while the menu is open.
struct Key {
    // Holds a Qt::Key value; release sends a key-release event instead of a press.
    int qtKey;
    bool release = false;
};

// Builds the call the recording reader logs when the menu speaks text, so expected speech can be
// written as plain text.
QString say(const QString& text) {
    return QStringLiteral("Voice|2|0|") + text;
}
// This is the call logged when a move would pass the first or last answer, followed by the current
// answer again.
const QString kEdge = QStringLiteral("Voice|5|8|");

class ActionMenuTest : public ::testing::Test {
  protected:
    // The reader is given to the bridge before the menu is used, and a raw pointer to it is kept
    // for reading its calls. The fixed 1600 by 1000 work area keeps the layout independent of the
    // screen.
    ActionMenuTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}),
          menu(bridge, preferences) {
        auto owned = std::make_unique<RecordingReader>();
        reader = owned.get();
        bridge.setReader(std::move(owned));
        menu.setWorkArea(QRect(0, 0, 1600, 1000));
    }

    // Opens the menu; `whileOpen` runs inside the modal loop, then the menu is closed
    // (Escape) unless `whileOpen` closed it.
    void run(const QString& menuText, const std::function<void()>& whileOpen) {
        // InitActions blocks in the modal loop, so the checks are queued first and run once that
        // loop handles events. Clearing the reader there keeps only the calls caused by whileOpen.
        QTimer::singleShot(0, &menu, [&] {
            openTitle = menu.windowTitle();
            wasVisible = menu.isVisible();
            reader->calls.clear();
            whileOpen();
            if (menu.isVisible()) {
                // reject closes the menu without a choice, which ends the loop for a test that
                // left it open.
                menu.reject();
            }
        });
        menu.InitActions(menuText);
    }

    void send(const Key& key) {
        QKeyEvent event(key.release ? QEvent::KeyRelease : QEvent::KeyPress, key.qtKey,
                        Qt::NoModifier);
        // The event is delivered straight to the menu, so keyboard focus does not matter.
        QCoreApplication::sendEvent(&menu, &event);
    }
    void send(const std::vector<Key>& keys) {
        for (const Key& key : keys) {
            send(key);
        }
    }

    // What the menu said, without the window announcement that activation may add.
    QStringList speech() const {
        QStringList said = reader->calls;
        // Every copy is removed, since the menu may gain activation at any point in a run.
        said.removeAll(QStringLiteral("Voice|6|34|"));
        return said;
    }

    // Indices of the labels that are shown.
    QList<int> shownLabels() const {
        QList<int> shown;
        // Labels 0 to kMaxItem inclusive are examined.
        for (int i = 0; i <= dialogs::frmAction::kMaxItem; ++i) {
            if (!menu.label(i)->isHidden()) {
                shown << i;
            }
        }
        return shown;
    }

    bool inverted(int index) const {
        return menu.label(index)->palette().color(QPalette::Window) == QColor(255, 255, 0);
    }

    speech::CommonPreferences preferences;  // yellow on black
    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    dialogs::frmAction menu;
    QString openTitle;
    bool wasVisible = false;
};

TEST_F(ActionMenuTest, OpensSilentlyOnFirstAnswerAndCaptionAnnouncesIt) {
    QList<int> shown;
    bool firstInverted = false;
    bool othersPlain = true;
    run(kContactFull, [&] {
        shown = shownLabels();
        firstInverted = inverted(1);
        for (int i : {0, 2, 3, 4, 5}) {
            othersPlain = othersPlain && !inverted(i);
        }
    });
    EXPECT_TRUE(wasVisible);
    // The caption joins the question and the selected answer with a space, and answer 1 is
    // selected at opening.
    EXPECT_EQ(openTitle, QStringLiteral("Co dělat? Volat"));
    EXPECT_TRUE(speech().isEmpty()) << speech().join('\n').toStdString();
    EXPECT_EQ(shown, (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(firstInverted);
    EXPECT_TRUE(othersPlain);
    EXPECT_EQ(menu.lastItem(), 5);
    EXPECT_EQ(platform::windowUserData(&menu), dialogs::frmAction::kUserData);
    // ActionChoice stays at -1 while the menu is open and nothing has been chosen.
    EXPECT_EQ(menu.ActionChoice, -1);
}

struct KeyCase {
    const char* name;
    QString menuText;
    std::vector<Key> keys;
    int selected;
    QStringList said;
    QString caption;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class ActionMenuKeys : public ActionMenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ActionMenuKeys, MovesAndSpeaks) {
    const KeyCase& c = GetParam();
    int selected = 0;
    QString caption;
    run(c.menuText, [&] {
        send(c.keys);
        selected = menu.selected();
        caption = menu.windowTitle();
    });
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(speech(), c.said);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(menu.ActionChoice, -1);
}

// An edge move logs kEdge and repeats the current answer. A letter alternates between the first
// two answers starting with it, ignoring case, and never reaches a third. A key with no matching
// answer, or a function key, says nothing and moves nothing.
INSTANTIATE_TEST_SUITE_P(
    , ActionMenuKeys,
    ::testing::Values(
        KeyCase{"DownPastLastStaysAndSignals",
                kBlocked,
                {{Qt::Key_Down}, {Qt::Key_Down}},
                2,
                {say("Zpět"), kEdge, say("Zpět")},
                "Co dělat? Zpět"},
        KeyCase{"UpBeforeFirstStaysAndSignals",
                kContactFull,
                {{Qt::Key_Up}},
                1,
                {kEdge, say("Volat")},
                "Co dělat? Volat"},
        KeyCase{"LetterAlternatesBetweenTwoAnswers",
                kContactFull,
                {{Qt::Key_P}, {Qt::Key_P}, {Qt::Key_P}},
                2,
                {say("Poslat zprávu"), say("Poslat soubor"), say("Poslat zprávu")},
                "Co dělat? Poslat zprávu"},
        KeyCase{"ThirdAnswerWithTheLetterIsNeverReached",
                "Q;Aa;Ab;Ac",
                {{Qt::Key_A}, {Qt::Key_A}, {Qt::Key_A}},
                2,
                {say("Ab"), say("Aa"), say("Ab")},
                "Q Ab"},
        KeyCase{"LetterMatchesLowerCaseAnswer",
                "Opravdu?;ne;ano",
                {{Qt::Key_A}},
                2,
                {say("ano")},
                "Opravdu? ano"},
        KeyCase{"LetterOfNoAnswerChangesNothing",
                kContactFull,
                {{Qt::Key_X}},
                1,
                {},
                "Co dělat? Volat"},
        // F1 is code 112, the character 'p': it must not reach "Poslat".
        KeyCase{"FunctionKeyIsNoLetter", kContactFull, {{Qt::Key_F1}}, 1, {}, "Co dělat? Volat"},
        KeyCase{"EndAndHome",
                kContactShort,
                {{Qt::Key_End}, {Qt::Key_Home}},
                1,
                {say("Zpět"), say("Volat")},
                "Co dělat? Volat"},
        KeyCase{"ExitMenuLetters",
                kExit,
                {{Qt::Key_V}, {Qt::Key_V}, {Qt::Key_S}},
                2,
                {say("Vždy ukončit a příště se již neptat"),
                 say("Vždy skrýt a příště se již neptat"), say("Skrýt Pellamor")},
                "Co dělat? Skrýt Pellamor"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct CloseCase {
    const char* name;
    std::vector<Key> keys;
    int choice;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class ActionMenuClose : public ActionMenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ActionMenuClose, SetsActionChoice) {
    const CloseCase& c = GetParam();
    bool closed = false;
    run(kContactFull, [&] {
        send(c.keys);
        closed = !menu.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(menu.ActionChoice, c.choice);
}

// Escape and a Backspace release close without a choice. Return or Enter chooses the selected
// answer, Zpět included. In EnterAfterMoving, two Downs from answer 1 land on 3.
INSTANTIATE_TEST_SUITE_P(
    , ActionMenuClose,
    ::testing::Values(CloseCase{"Escape", {{Qt::Key_Down}, {Qt::Key_Escape}}, -1},
                      CloseCase{"BackspaceOnRelease",
                                {{Qt::Key_Down}, {Qt::Key_Backspace}, {Qt::Key_Backspace, true}},
                                -1},
                      CloseCase{"EnterOnFirst", {{Qt::Key_Return}}, 1},
                      CloseCase{
                          "EnterAfterMoving", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Enter}}, 3},
                      CloseCase{"EnterOnLastAnswerIsAnOrdinaryChoice",
                                {{Qt::Key_End}, {Qt::Key_Return}, {Qt::Key_Return, true}},
                                5}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(ActionMenuTest, ActivationAnnouncesTheMenuWindow) {
    bool active = false;
    run(kBlocked, [&] {
        QWidget other;  // takes the activation away from the menu
        other.show();
        other.activateWindow();
        QCoreApplication::processEvents();
        // Another window took activation first, so activating the menu again is a real change, and
        // the log then holds only the announcement.
        reader->calls.clear();
        menu.activateWindow();
        QCoreApplication::processEvents();
        active = menu.isActiveWindow();
    });
    ASSERT_TRUE(active);
    EXPECT_EQ(reader->calls, (QStringList{QStringLiteral("Voice|6|34|")}));
}

TEST_F(ActionMenuTest, BackspacePressAloneKeepsMenuOpen) {
    bool open = false;
    run(kContactFull, [&] {
        // Only the Backspace release closes the menu, so a press alone must leave it open.
        send(Key{Qt::Key_Backspace});
        open = menu.isVisible();
    });
    EXPECT_TRUE(open);
}

TEST_F(ActionMenuTest, ClickHighlightsSpeaksAndChooses) {
    // A click selects, speaks and chooses the label in one step. Clicking label 0, the question,
    // still sets choice 0.
    run(kContactFull, [&] { menu.lblAction_Click(3); });
    EXPECT_EQ(menu.ActionChoice, 3);
    EXPECT_EQ(speech(), (QStringList{say("Otevřít historii")}));

    run(kContactFull, [&] { menu.lblAction_Click(0); });
    EXPECT_EQ(menu.ActionChoice, 0);

    // A label this menu does not use is no answer.
    bool open = false;
    run(kBlocked, [&] {
        // kBlocked fills only labels 0 to 2.
        menu.lblAction_Click(5);
        open = menu.isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(menu.ActionChoice, -1);
}

TEST_F(ActionMenuTest, MouseReleaseOnLabelChoosesIt) {
    run(kContactShort, [&] {
        QLabel* label = menu.label(2);
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // Press and release are sent to the label itself at a point inside it, and the test
        // expects that pair to choose answer 2.
        QCoreApplication::sendEvent(label, &press);
        QCoreApplication::sendEvent(label, &release);
    });
    EXPECT_EQ(menu.ActionChoice, 2);
}

TEST_F(ActionMenuTest, ChoiceNotifySentForMarkedAnswersAndSurvivesClose) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("transcript.txt"));
    auto transcript = platform::Transcript::open(path);
    ASSERT_TRUE(transcript);
    bridge.setTranscript(transcript.get());
    // This is the one line the transcript should get for each marked choice.
    const QByteArray notice = "reader\tNotifyReaderWindow\t12\t3\n";

    // Answers 1 to 4 of the exit menu are marked with 3; answer 5, Zpět, is not.
    for (int i = 1; i <= 4; ++i) {
        menu.BlockOnAction(i, 3);
    }
    // Down and Return choose answer 2, which is marked, so exactly one notice is written.
    run(kExit, [&] { send(std::vector<Key>{{Qt::Key_Down}, {Qt::Key_Return}}); });
    EXPECT_EQ(menu.ActionChoice, 2);
    EXPECT_EQ(readAllBytes(path), notice);

    run(kExit, [&] { send(std::vector<Key>{{Qt::Key_End}, {Qt::Key_Return}}); });
    EXPECT_EQ(menu.ActionChoice, 5);
    EXPECT_EQ(readAllBytes(path), notice) << "Zpět is not marked";

    run(kExit, [&] { send(Key{Qt::Key_Escape}); });
    EXPECT_EQ(readAllBytes(path), notice) << "no choice, no notice";

    // In a new menu, Return on answer 1 appends a second notice.
    run(kExit, [&] { send(Key{Qt::Key_Return}); });
    EXPECT_EQ(readAllBytes(path), notice + notice) << "marks stay across menus";
    // The transcript is detached so the bridge keeps no pointer to it after it goes out of scope.
    bridge.setTranscript(nullptr);
}

TEST_F(ActionMenuTest, BlockIndexOutOfRangeIsReported) {
    // Indices 0 to 13 are accepted with any mark, including 0, and anything outside that range
    // throws.
    EXPECT_THROW(menu.BlockOnAction(-1, 3), std::out_of_range);
    EXPECT_THROW(menu.BlockOnAction(14, 3), std::out_of_range);
    EXPECT_NO_THROW(menu.BlockOnAction(0, 0));
    EXPECT_NO_THROW(menu.BlockOnAction(13, 0));
}

TEST_F(ActionMenuTest, ReopenedMenuStartsWithoutChoice) {
    run(kContactFull, [&] { send(Key{Qt::Key_Return}); });
    ASSERT_EQ(menu.ActionChoice, 1);
    int whileOpen = 0;
    // Opening again after a choice resets ActionChoice to -1 before the loop runs and selects
    // answer 1 again.
    run(kContactFull, [&] { whileOpen = menu.ActionChoice; });
    EXPECT_EQ(whileOpen, -1);
    EXPECT_EQ(menu.ActionChoice, -1);
    EXPECT_EQ(openTitle, QStringLiteral("Co dělat? Volat"));
}

// 334 px = 5010 twips: the question and three answers fit (4 × 1100 + 400 = 4800).
TEST_F(ActionMenuTest, ShortScreenScrollsSelectedAnswerIntoView) {
    // Only four rows fit, so the question stays in view and three answers scroll. 4800 twips is
    // 320 px.
    menu.setWorkArea(QRect(0, 0, 1600, 334));
    QList<int> atOpen, afterDown, afterEnd, afterHome;
    int heightAtOpen = 0;
    int topOfFour = 0;
    int topOfOne = 0;
    QStringList said;
    run(kContactFull, [&] {
        atOpen = shownLabels();
        heightAtOpen = menu.height();
        send(std::vector<Key>{{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}});
        afterDown = shownLabels();
        topOfFour = menu.label(4)->y();
        send(Key{Qt::Key_End});
        afterEnd = shownLabels();
        send(Key{Qt::Key_Home});
        afterHome = shownLabels();
        topOfOne = menu.label(1)->y();
        said = speech();
    });
    EXPECT_EQ(atOpen, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(heightAtOpen, qRound(4800 / 15.0));
    // Three Downs select answer 4, and the view slides by one row, dropping answer 1.
    EXPECT_EQ(afterDown, (QList<int>{0, 2, 3, 4}));
    // Label 4 sits below three rows of 1100 twips plus a 150 offset: 3450 twips, or 230 px.
    EXPECT_EQ(topOfFour, qRound((3 * 1100 + 150) / 15.0)) << "the selected answer is the last row";
    EXPECT_EQ(afterEnd, (QList<int>{0, 3, 4, 5}));
    EXPECT_EQ(afterHome, (QList<int>{0, 1, 2, 3}));
    // 1250 twips is 83 px: answer 1 is again the first row below the question.
    EXPECT_EQ(topOfOne, qRound((1100 + 150) / 15.0));
    EXPECT_EQ(said, (QStringList{say("Poslat zprávu"), say("Otevřít historii"),
                                 say("Poslat soubor"), say("Zpět"), say("Volat")}));
}

TEST_F(ActionMenuTest, TooWideTextShrinksFontAndFillsScreenWidth) {
    int size = 0;
    int width = 0;
    run(kBlocked, [&] {
        size = menu.label(1)->font().pointSize();
        width = menu.width();
    });
    // Two short answers fit at 40 points and leave the menu narrower than the 1600 px area.
    EXPECT_EQ(size, 40);
    EXPECT_LT(width, 1600);

    // In a 200 px area, the exit menu's long answers shrink the font to 30 points and the menu
    // fills the whole width.
    menu.setWorkArea(QRect(0, 0, 200, 1000));
    run(kExit, [&] {
        size = menu.label(1)->font().pointSize();
        width = menu.width();
    });
    EXPECT_EQ(size, 30);
    EXPECT_EQ(width, 200);
}

TEST_F(ActionMenuTest, EmptyOrOverlongMenuTextDoesNotBreakTheMenu) {
    QList<int> shown;
    // An empty text shows no label, and moves, End and a letter act on nothing and make no choice.
    run(QString(), [&] {
        send(std::vector<Key>{{Qt::Key_Down}, {Qt::Key_Up}, {Qt::Key_End}, {Qt::Key_P}});
        shown = shownLabels();
    });
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(menu.ActionChoice, -1);

    // A question with 15 answers: answers past label 13 are not used, so End reaches 13 and Return
    // chooses it.
    QStringList fields{QStringLiteral("Q")};
    for (int i = 1; i <= 15; ++i) {
        fields << QStringLiteral("A%1").arg(i);
    }
    int last = 0;
    run(fields.join(';'), [&] {
        send(std::vector<Key>{{Qt::Key_End}, {Qt::Key_Return}});
        last = menu.lastItem();
    });
    EXPECT_EQ(last, 13);
    EXPECT_EQ(menu.ActionChoice, 13);
}

}  // namespace
