/*
 * Exercises the helpers that attach speech wrappers to Qt edit controls, plus a few window
 * utilities. It covers focus behaviour chosen by flags, rebinding a wrapper, the wrapper's
 * lifetime under its control, labels naming their inputs, hiding an owner window and per-object
 * marks. The wrapper tests use the SpokenEditTest fixture, whose recording reader captures what is
 * spoken.
 */
#include "speech/edit/edit_wrappers.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "platform/window_marks.h"
#include "speech/edit/standard_text_box.h"
#include "spoken_edit_fixture.h"

namespace {

using WrapperTest = SpokenEditTest;

TEST_F(WrapperTest, FocusSelectsTheWholeTextUnlessTheCaretIsKept) {
    auto* selecting = new QPlainTextEdit(QStringLiteral("celý\ntext"), &window);
    auto* keeping = new QPlainTextEdit(QStringLiteral("zůstane"), &window);
    // kSelectAllOnFocus selects everything when the box gains focus, while kKeepCaretOnFocus
    // leaves the caret where it was set, here at 3.
    speech::NewTextBoxWrapper(bridge, selecting, speech::cStandardTextBox::kSelectAllOnFocus);
    speech::NewTextBoxWrapper(bridge, keeping, speech::cStandardTextBox::kKeepCaretOnFocus);
    QTextCursor cursor = keeping->textCursor();
    cursor.setPosition(3);
    keeping->setTextCursor(cursor);

    show(selecting);
    // QTextCursor::selectedText gives a line break as U+2029, the paragraph separator.
    EXPECT_EQ(selecting->textCursor().selectedText(), QStringLiteral("celý\u2029text"));
    keeping->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(keeping->hasFocus());
    EXPECT_FALSE(keeping->textCursor().hasSelection());
    EXPECT_EQ(keeping->textCursor().position(), 3);
}

TEST_F(WrapperTest, InitializeAgainRebindsToTheNewControl) {
    auto* first = new QLineEdit(QStringLiteral("první"), &window);
    auto* second = new QLineEdit(QStringLiteral("druhý"), &window);
    speech::cStandardTextBox wrapper(bridge);
    wrapper.Initialize(first, speech::cStandardTextBox::kKeepCaretOnFocus);
    // The second Initialize moves the wrapper off first, so keys there are no longer spoken. In
    // second, Right from 0 speaks r, the character now after the caret.
    wrapper.Initialize(second, speech::cStandardTextBox::kKeepCaretOnFocus);
    show(first);
    first->setCursorPosition(0);
    EXPECT_EQ(press(first, Qt::Key_Right), QStringList{});
    second->setCursorPosition(0);
    EXPECT_EQ(press(second, Qt::Key_Right), QStringList{voice(2, 255, "r")});
    EXPECT_EQ(wrapper.control(), second);
}

TEST_F(WrapperTest, WrapperLivesAndDiesWithItsControl) {
    auto* edit = new QLineEdit(QStringLiteral("text"), &window);
    QPointer<speech::cStandardTextBox> wrapper = speech::NewTextBoxWrapper(bridge, edit, 0);
    ASSERT_TRUE(wrapper);
    // The wrapper is a child of its control, so deleting the control deletes the wrapper and the
    // QPointer turns null.
    EXPECT_EQ(wrapper->parent(), edit);
    delete edit;
    EXPECT_FALSE(wrapper);
    EXPECT_EQ(speech::NewTextBoxWrapper(bridge, nullptr, 0), nullptr);
    EXPECT_EQ(speech::NewComboBoxWrapper(bridge, nullptr, 0), nullptr);
}

TEST(EditWrappers, LabelNamesItsInputAndKeepsItsOwnText) {
    QWidget form;
    QLabel label(QStringLiteral("&Jméno && příjmení:"), &form);
    QLineEdit input(&form);
    speech::nameInputFromLabel(&label, &input);
    EXPECT_EQ(label.buddy(), &input);
    // The mnemonic ampersand is dropped and the doubled one becomes a single &, while the label
    // itself gets no accessible name.
    EXPECT_EQ(input.accessibleName(), QStringLiteral("Jméno & příjmení:"));
    EXPECT_EQ(label.accessibleName(), QString());
    // A null label or a null input is ignored.
    speech::nameInputFromLabel(nullptr, &input);
    speech::nameInputFromLabel(&label, nullptr);
}

TEST(EditWrappers, HideOwnerWindowHidesOnlyTheOwner) {
    QWidget owner;
    owner.show();
    QDialog form(&owner);
    form.show();
    // Only the dialog's parent window is hidden, and a window with no parent stays visible.
    speech::HideOwnerWindow(&form);
    EXPECT_FALSE(owner.isVisible());
    EXPECT_TRUE(form.isVisible());
    QWidget alone;
    alone.show();
    speech::HideOwnerWindow(&alone);
    EXPECT_TRUE(alone.isVisible());
    speech::HideOwnerWindow(nullptr);
}

TEST(WindowMarks, ControlIdAndUserDataAreKeptOnTheObject) {
    QObject window;
    EXPECT_EQ(platform::GetControlId(&window), 0);
    platform::SetControlId(&window, 12);
    platform::setWindowUserData(&window, -7);
    EXPECT_EQ(platform::GetControlId(&window), 12);
    EXPECT_EQ(platform::windowUserData(&window), -7);
    // Both marks are kept as dynamic properties on the object, and for a null object the getters
    // give 0.
    EXPECT_EQ(window.property("controlId").toInt(), 12);
    EXPECT_EQ(window.property("userData").toInt(), -7);
    platform::SetControlId(nullptr, 1);
    EXPECT_EQ(platform::GetControlId(nullptr), 0);
    EXPECT_EQ(platform::windowUserData(nullptr), 0);
}

}  // namespace
