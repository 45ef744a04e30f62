#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
namespace speech {
struct CommonPreferences;
}

namespace speech {
class ReaderBridge;
}

namespace dialogs {

// Dialog kinds; each pair behaves alike. The program asks for kNotice and kQuestion.
enum DialogKind : qint32 {
    kNoticeBox = 0,
    kNotice = 1,  // one button "OK"
    kQuestionBox = 2,
    kQuestion = 3,  // "Ano" and "Ne"
};

// Window user data of the message box for a notice and for a question.
inline constexpr int kNoticeUserData = 806;
inline constexpr int kQuestionUserData = 807;

// Field `n` (from 1) of a "|"-separated dialog text; empty when there are fewer fields.
// Appends one "|" to `spec` first, so the caller's text grows by one "|" per call; the
// fields read stay the same however often it has grown.
QString DialogField(QString& spec, int n);

// Shows the message box of `Kind` for `Spec` ("message|caption") modally, after silencing
// the screen reader. Returns 1 for OK or yes, 0 for no, Escape or the close box, and -1
// without showing anything for a kind other than 0 to 3.
qint32 ShowDialog(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
                  qint32 Kind, QString& Spec, QWidget* parent = nullptr);

}  // namespace dialogs
