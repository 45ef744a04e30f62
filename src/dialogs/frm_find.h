#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace speech {
struct CommonPreferences;
class ReaderBridge;
}  // namespace speech

namespace dialogs {

struct DialogValues;

// The find dialog: a spoken search text and the direction, "Nahoru" or "Dolů". Constructing
// it loads it from values.FindText and values.FindDirection (1 down, anything else up) with
// values.EnterResult 0. OK stores the text and the direction (-1 up, 1 down) and sets
// EnterResult 1; Storno, Escape and the close box set EnterResult 0 and store nothing.
class frmFind : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kUserData = 2113;
    static constexpr int kPointSize = 20;

    // `bridge`, `preferences` and `values` must outlive the dialog.
    frmFind(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
            DialogValues& values, QWidget* parent = nullptr);
    ~frmFind() override;

    void Command1_Click();

  public slots:
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void paintDirections();
    void Text1_GotFocus();

    speech::ReaderBridge& bridge_;
    const speech::CommonPreferences& preferences_;
    DialogValues& values_;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QRadioButton* optDir0 = nullptr;  // "Nahoru"
    QRadioButton* optDir1 = nullptr;  // "Dolů"
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
};

}  // namespace dialogs
