#pragma once

#include <QDialog>
#include <QtGlobal>

class QFrame;
class QPlainTextEdit;
class QPushButton;
namespace speech {
struct CommonPreferences;
}

namespace speech {
class ReaderBridge;
}

namespace dialogs {

// The spoken message box: the message in a large read-only text box the screen reader
// reads word by word, and an OK button or Ano/Ne buttons. ShowDialog fills and runs it.
class frmMsg12 : public QDialog {
    Q_OBJECT

  public:
    // Window user data while the box is loaded but not yet given its kind.
    static constexpr int kLoadedUserData = 2103;
    // Smallest message font size keypad minus shrinks to, and the step of both keys.
    static constexpr int kMinMessagePointSize = 20;
    static constexpr int kFontStep = 10;

    // `bridge` and `preferences` must outlive the box.
    frmMsg12(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
             QWidget* parent = nullptr);
    ~frmMsg12() override;

    // Button captions from the string table and the user's colours.
    void PrepereForm(QWidget* form);

    // Yes / OK: DialogResult 1. No, Escape or the close box: DialogResult 0. Both end
    // the modal loop.
    void cmdYES_Click();
    void cmdNO_Click();

    // 0 from load; what the user answered once the modal loop has ended.
    qint32 DialogResult = 0;

    QPlainTextEdit* txtMessage = nullptr;
    QPushButton* cmdYES = nullptr;
    QPushButton* cmdNO = nullptr;
    QPushButton* cmdOK = nullptr;  // never shown; lends its caption to cmdYES in a notice
    QFrame* Line1 = nullptr;

  public slots:
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    bool messageKeyPress(QKeyEvent* event);
    void changeMessageFont(int delta);

    speech::ReaderBridge& bridge_;
    const speech::CommonPreferences& preferences_;
};

}  // namespace dialogs
