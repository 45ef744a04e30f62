#pragma once

#include <QDialog>
#include <QSize>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace speech {
class ReaderBridge;
struct CommonPreferences;
}  // namespace speech

namespace dialogs {

// "Vlastnosti kontaktu": what the client knows about one user, one fact per line, in a
// read-only text box the screen reader reads as a whole when it gets the focus and line by
// line as the caret moves. OK and Enter close it, and so does Escape (QDialog's reject), as
// a keyboard user expects of every window that only informs.
class frmProperties : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kUserData = 2115;

    // `bridge` and `preferences` must outlive the window.
    frmProperties(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
                  QWidget* parent = nullptr);
    ~frmProperties() override;

    void cmdOK_Click();
    void setVisible(bool visible) override;

    QLabel* Label2 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* cmdOK = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void Text2_GotFocus();
    // The window's size for showing the whole text, within `limit`.
    QSize sizeForText(const QSize& limit) const;

    speech::ReaderBridge& bridge_;
    const speech::CommonPreferences& preferences_;
    bool sized_ = false;
};

}  // namespace dialogs
