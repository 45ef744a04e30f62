#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <QTimer>
#include <array>
#include <optional>

class QEvent;
class QKeyEvent;
class QLabel;
class QPaintEvent;
namespace speech {
struct CommonPreferences;
}

namespace speech {
class ReaderBridge;
}

namespace dialogs {

// The spoken action menu: a question and up to 13 answers in very large letters, each answer
// spoken as the user moves to it. The caller optionally marks answers with BlockOnAction,
// calls InitActions with "question;answer 1;answer 2;..." (modal) and then reads
// ActionChoice: the number of the chosen answer, 0 for the question, -1 when the menu closed
// without a choice. Positions and sizes are kept in twips (15 per pixel), as the layout
// rules are written in them.
class frmAction : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxItem = 13;  // highest label index; label 0 is the question
    static constexpr int kUserData = 809;
    static constexpr int kFocusIntervalMs = 500;
    static constexpr int kTwipsPerPixel = 15;

    frmAction(speech::ReaderBridge& reader, const speech::CommonPreferences& preferences,
              QWidget* parent = nullptr);
    ~frmAction() override;

    // The value sent to the screen reader's window when answer BlockIndex (0..13) is chosen;
    // 0 sends nothing. Stays in force across menus. Throws std::out_of_range for any other
    // index.
    void BlockOnAction(qint32 BlockIndex, qint32 BlockValue);
    // Lays the menu out, shows it modally and returns once it has closed.
    void InitActions(const QString& strActions);
    // A click on label Index: highlights and speaks it, then chooses it.
    void lblAction_Click(qint32 Index);

    // The screen area (pixels) the layout fits into; by default the primary screen's work
    // area. Set it to lay the menu out for a given screen.
    void setWorkArea(const QRect& pixels) { workAreaOverride_ = pixels; }

    qint32 ActionChoice = -1;

    QLabel* label(int index) const { return lblAction.at(static_cast<size_t>(index)); }
    qint32 lastItem() const { return LastItem; }
    qint32 selected() const { return Selected; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  public slots:
    void done(int result) override;

  private:
    void load();
    QRect workArea() const;
    void layOut(const QString& strActions);
    int placeLabels(const QStringList& fields, int fontSize, int widthTwips, int workHeightTwips);
    void SelectAnswer(qint32 Answer, bool Speak);
    void scrollIntoView(qint32 Answer);
    void paintLabel(QLabel* label, bool inverted);
    void moveBy(qint32 step);
    void jumpToLetter(int keyCode);
    void choose();
    void updateCaption();
    QString answerText(qint32 Answer) const;
    void bringToForeground();
    void onFocusTimer();

    speech::ReaderBridge& reader_;
    const speech::CommonPreferences& preferences_;
    std::array<QLabel*, kMaxItem + 1> lblAction{};
    std::array<qint32, kMaxItem + 1> ChoiceNotify{};
    qint32 LastItem = 0;
    qint32 Selected = 1;
    bool AnnounceSelection = false;
    int widthTwips_ = 0;
    bool loaded_ = false;
    QTimer focusTimer_;
    std::optional<QRect> workAreaOverride_;
};

}  // namespace dialogs
