#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;
namespace speech {
struct CommonPreferences;
class ReaderBridge;
}  // namespace speech

namespace dialogs {

struct DialogValues;

// The text-entry dialog: one spoken line of text, OK and Storno. Constructing it loads it:
// the box shows values.EnterText and values.EnterResult is 0. The caller may then replace
// the caption, the box's text and the window's user-data mark, and runs exec(). OK leaves
// EnterResult 1 and the box's text in EnterText; Storno, Escape and the close box leave
// EnterResult 0 and EnterText as it was.
class frmEnter : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kUserData = 2112;
    static constexpr int kPointSize = 20;

    // `bridge`, `preferences` and `values` must outlive the dialog.
    frmEnter(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
             DialogValues& values, QWidget* parent = nullptr);
    ~frmEnter() override;

    QLineEdit* text1() const { return Text1; }

    void Command1_Click();

  public slots:
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildControls();
    void paintControls();
    void Text1_GotFocus();

    speech::ReaderBridge& bridge_;
    const speech::CommonPreferences& preferences_;
    DialogValues& values_;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QFrame* Line1 = nullptr;
};

}  // namespace dialogs
