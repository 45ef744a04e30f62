#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs `dialog` modally; `drive` gets it once its modal loop runs, with the focus in its
// text box Text1, and must close it. A dialog left open is closed here, so a fault fails
// the test instead of hanging it.
template <typename Dialog>
void runWithFocusInText1(Dialog& dialog, const std::function<void(Dialog&)>& drive) {
    bool driven = false;
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        driven = true;
        auto* box = dialog.template findChild<QLineEdit*>(QStringLiteral("Text1"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 1000));
        drive(dialog);
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog.done(QDialog::Rejected);
        }
    });
    dialog.exec();
    EXPECT_TRUE(driven);
}
