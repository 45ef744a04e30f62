/*
 * Checks how the combo-box wrapper serves a QComboBox. An editable box is spoken like a line edit,
 * while its list keys and a non-editable box get nothing. A box made editable after wrapping is
 * still served.
 */
#include "speech/edit/standard_combo_box.h"

#include <QComboBox>
#include <QLineEdit>

#include "speech/edit/edit_wrappers.h"
#include "spoken_edit_fixture.h"

namespace {

class StandardComboBoxTest : public SpokenEditTest {
  protected:
    QComboBox* combo(bool editable, int flags) {
        auto* box = new QComboBox(&window);
        box->setEditable(editable);
        box->addItems({QStringLiteral("Praha"), QStringLiteral("Brno"), QStringLiteral("Ostrava")});
        box->setCurrentIndex(0);
        // The box gets three items with the first one current before the wrapper is attached with
        // the given focus flags.
        speech::NewComboBoxWrapper(bridge, box, flags);
        return box;
    }
};

TEST_F(StandardComboBoxTest, EditableComboBoxSpeaksItsLineButLeavesListKeysAlone) {
    QComboBox* box = combo(true, speech::cStandardTextBox::kKeepCaretOnFocus);
    show(box);
    box->lineEdit()->setCursorPosition(0);
    EXPECT_EQ(press(box, Qt::Key_Right), QStringList{voice(2, 255, "r")});
    EXPECT_EQ(press(box, Qt::Key_End), QStringList{voice(2, 255, "a")});
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) {
        reader->calls.clear();
        QTest::keyClick(box, key);
        // List keys produce no call at all, braille included.
        EXPECT_EQ(reader->calls, QStringList{}) << key;
    }
    reader->calls.clear();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentIndex(), 1);  // the list still moves
}

TEST_F(StandardComboBoxTest, EditableComboBoxIsSelectedOnFocus) {
    QComboBox* box = combo(true, speech::cStandardTextBox::kSelectAllOnFocus);
    show(box);
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("Praha"));
}

TEST_F(StandardComboBoxTest, DropDownListGetsNothing) {
    QComboBox* box = combo(false, speech::cStandardTextBox::kSelectAllOnFocus);
    show(box);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Delete, Qt::Key_Down, Qt::Key_Home}) {
        QTest::keyClick(box, key);
    }
    // A drop-down without a line edit gets neither speech nor braille for any key.
    EXPECT_EQ(reader->calls, QStringList{});
}

TEST_F(StandardComboBoxTest, ComboBoxTurnedEditableLaterIsServed) {
    QComboBox* box = combo(false, speech::cStandardTextBox::kKeepCaretOnFocus);
    show(box);
    box->setEditable(true);
    // Caret 5 is the end of Praha, so Backspace speaks the a it removes and then the deletion
    // note.
    box->lineEdit()->setCursorPosition(5);
    EXPECT_EQ(press(box, Qt::Key_Backspace), (QStringList{voice(2, 255, "a"), deleting()}));
}

}  // namespace
