#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QFrame;
class QKeyEvent;
class QListWidget;
class QPushButton;
namespace speech {
struct CommonPreferences;
class ReaderBridge;
}  // namespace speech

namespace dialogs {

struct DialogValues;

// The contact search results: one line per user found, with "Přidat..." (add the selected
// one), "Detaily F2" (show their profile) and "Storno". The caller fills it with AddToList
// and runs it modally; values.ChosenFoundIndex is then the added user's line counted from 1,
// or 0 when the window was closed without choosing (Storno, Escape and the close box reject
// it).
class frmFoundContact : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kUserData = 2114;
    static constexpr int kPointSize = 20;
    // The control identifiers by which the screen reader tells the controls apart.
    static constexpr int kList1Id = 1;
    static constexpr int kCancelId = 2;
    static constexpr int kSelectId = 3;
    static constexpr int kDetailsId = 4;

    // Shows the profile of the user with this handle, modally; the window that does it
    // belongs to a layer above the dialogs.
    using ShowDetails = std::function<void(const QString& handle)>;

    // `bridge`, `preferences` and `values` must outlive the window. Sets
    // values.ChosenFoundIndex to 0.
    frmFoundContact(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
                    DialogValues& values, ShowDetails showDetails, QWidget* parent = nullptr);
    ~frmFoundContact() override;

    // Appends a line to the list and the handle of the user it stands for.
    void AddToList(const QString& sItem, const QString& sHandle);

    void cmdSelect_Click();
    void cmdDetails_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    void fitToItems();
    void List1_GotFocus();
    void List1_Click();
    int selectedIndex() const;

    speech::ReaderBridge& bridge_;
    const speech::CommonPreferences& preferences_;
    DialogValues& values_;
    ShowDetails showDetails_;
    QStringList handles_;  // one per line of List1, in the same order
    bool firstFocusDone_ = false;
    bool selectingFirst_ = false;  // the first focus choosing line 1: its announcement says it
    int selectedAtPress_ = -1;
    QListWidget* List1 = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdDetails = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace dialogs
