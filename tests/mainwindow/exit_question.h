#pragma once

#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "dialogs/frm_action.h"

// Does `answer` once to each exit question that opens, from inside the question's own event
// loop. The question opens from wherever the close request is handled, often a posted one,
// so the event loop is watched for it.
class WhenExitQuestionOpens {
  public:
    using Question = std::function<dialogs::frmAction*()>;
    using Answer = std::function<void(dialogs::frmAction&)>;

    WhenExitQuestionOpens(Question question, Answer answer)
        : question_(std::move(question)), answer_(std::move(answer)) {
        QObject::connect(&watch_, &QTimer::timeout, [this] { check(); });
        watch_.start(5);
    }

    // How many questions have opened.
    int times() const { return times_; }
    // The question is closed again after `count` have opened.
    bool answered(int count) const { return times_ == count && !question_(); }

  private:
    void check() {
        dialogs::frmAction* menu = question_();
        if (!menu) {
            current_ = nullptr;
            return;
        }
        if (menu == current_ || !menu->isVisible()) {
            return;
        }
        current_ = menu;  // before answering: the answer may run event loops of its own
        ++times_;
        answer_(*menu);
    }

    Question question_;
    Answer answer_;
    QTimer watch_;
    dialogs::frmAction* current_ = nullptr;
    int times_ = 0;
};

// Chooses the answer `downs` Down presses below the first one; a negative count closes the
// question with Escape instead.
inline WhenExitQuestionOpens::Answer pressDowns(int downs) {
    return [downs](dialogs::frmAction& menu) {
        if (downs < 0) {
            QTest::keyClick(&menu, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i < downs; ++i) {
            QTest::keyClick(&menu, Qt::Key_Down);
        }
        QTest::keyClick(&menu, Qt::Key_Return);
    };
}
