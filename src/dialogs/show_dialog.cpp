#include "dialogs/show_dialog.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "dialogs/frm_msg12.h"
#include "platform/window_marks.h"
#include "speech/reader/reader_bridge.h"

namespace dialogs {

QString DialogField(QString& spec, int n) {
    spec += u'|';
    if (n < 1) {
        return {};
    }
    return spec.section(u'|', n - 1, n - 1);
}

qint32 ShowDialog(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
                  qint32 Kind, QString& Spec, QWidget* parent) {
    if (Kind < kNoticeBox || Kind > kQuestion) {
        return -1;
    }
    const bool notice = Kind <= kNotice;
    // The parent may delete the box while its modal loop runs; the guard notices that.
    QPointer<frmMsg12> box = new frmMsg12(bridge, preferences, parent);
    platform::setWindowUserData(box, notice ? kNoticeUserData : kQuestionUserData);
    box->txtMessage->setPlainText(DialogField(Spec, 1));
    box->setWindowTitle(DialogField(Spec, 2));
    if (notice) {
        // The layout's stretches centre the lone button in the window.
        box->cmdNO->setEnabled(false);
        box->cmdNO->hide();
        box->cmdYES->setText(box->cmdOK->text());
    }
    bridge.ReaderVoice(speech::kVoiceSilence, speech::kNoParam, QString());
    box->exec();
    const qint32 result = box ? box->DialogResult : 0;
    delete box.data();
    if (parent) {
        parent->window()->activateWindow();
    }
    return result;
}

}  // namespace dialogs
