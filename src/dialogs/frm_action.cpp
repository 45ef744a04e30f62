/*
 * Builds and runs the spoken action menu. InitActions splits the question and answers at
 * semicolons, gives each field a label laid out in twips and converted to pixels, highlights
 * answer 1 and runs the dialog modally. Arrow keys, letter jumps and label clicks change Selected
 * through SelectAnswer, which inverts the chosen label's colours, scrolls it into view when it is
 * hidden, speaks it and resets the caption to question plus answer. choose stores ActionChoice,
 * sends the answer's positive ChoiceNotify value to the reader window and accepts. While the menu
 * is open a timer pulls the focus back, and done stops the timer and marks the window unloaded.
 */
#include "dialogs/frm_action.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

#include "platform/keys.h"
#include "platform/step.h"
#include "platform/window_marks.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "speech/ui_colours.h"

namespace dialogs {

namespace {

constexpr int kStartFontSize = 40;
constexpr int kSmallFontSize = 30;
// A row is 1100 twips. A label 900 twips high starts 150 twips into its row, and the window is 400
// twips taller than its rows.
constexpr int kRowTwips = 1100;
constexpr int kRowTopTwips = 150;
constexpr int kLabelLeftTwips = 200;
constexpr int kLabelHeightTwips = 900;
constexpr int kWindowExtraTwips = 400;
constexpr int kLineWidthPixels = 5;

int toPixels(int twips) {
    // Rounds to the nearest pixel: 1100 twips / 15 = 73.3 gives 73.
    return qRound(static_cast<double>(twips) / frmAction::kTwipsPerPixel);
}

QFont menuFont() {
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Black);
    return font;
}

// Width in twips of a field drawn 1.7 times the font size high, in pixels: the measure the
// window width is taken from.
int fieldWidthTwips(const QString& field, int fontSize) {
    QFont font = menuFont();
    // At the starting size of 40 the field is measured 68 pixels high. The max keeps a font size
    // that rounds to zero at 1 pixel.
    font.setPixelSize(std::max(1, qRound(1.7 * fontSize)));
    return QFontMetrics(font).horizontalAdvance(field) * frmAction::kTwipsPerPixel;
}

int rowTopTwips(int row) {
    // Row 2 starts at 2 * 1100 + 150 = 2350 twips, which is 157 pixels.
    return row * kRowTwips + kRowTopTwips;
}

}  // namespace

frmAction::frmAction(speech::ReaderBridge& reader, const speech::CommonPreferences& preferences,
                     QWidget* parent)
    : QDialog(parent), reader_(reader), preferences_(preferences) {
    setObjectName(QStringLiteral("frmAction"));
    // All 14 labels are made once and reused by every menu. The event filter routes their mouse
    // releases to eventFilter.
    for (int i = 0; i <= kMaxItem; ++i) {
        auto* label = new QLabel(this);  // owned by the dialog
        label->setObjectName(QStringLiteral("lblAction_%1").arg(i));
        label->setAutoFillBackground(true);
        label->setFocusPolicy(Qt::NoFocus);
        label->installEventFilter(this);
        label->hide();
        lblAction[static_cast<size_t>(i)] = label;
    }
    focusTimer_.setInterval(kFocusIntervalMs);
    connect(&focusTimer_, &QTimer::timeout, this, &frmAction::onFocusTimer);
}

frmAction::~frmAction() = default;

void frmAction::load() {
    // BlockOnAction and InitActions both call load, so the loaded_ guard keeps the second call
    // from resetting the state the first one set.
    if (loaded_) {
        return;
    }
    loaded_ = true;
    platform::setWindowUserData(this, kUserData);
    ActionChoice = -1;
    LastItem = 0;
    Selected = 1;
    for (QLabel* label : lblAction) {
        label->clear();
        label->hide();
    }
    focusTimer_.start();
}

void frmAction::done(int result) {
    // Closing unloads: the next use starts from a fresh window, ChoiceNotify stays.
    focusTimer_.stop();
    loaded_ = false;
    QDialog::done(result);
}

void frmAction::BlockOnAction(qint32 BlockIndex, qint32 BlockValue) {
    if (BlockIndex < 0 || BlockIndex > kMaxItem) {
        throw std::out_of_range("frmAction::BlockOnAction: subscript out of range");
    }
    // Loading first keeps the later InitActions from resetting the mark set here.
    load();
    ChoiceNotify[static_cast<size_t>(BlockIndex)] = BlockValue;
}

void frmAction::InitActions(const QString& strActions) {
    load();
    platform::step([&] { layOut(strActions); });
    AnnounceSelection = false;
    setWindowTitle(QString());
    Selected = 1;
    // Runs after layOut, which sets LastItem. With AnnounceSelection false, this first highlight
    // is not spoken.
    SelectAnswer(Selected, false);
    updateCaption();
    // Blocks until done closes the menu.
    exec();
}

QRect frmAction::workArea() const {
    if (workAreaOverride_) {
        return *workAreaOverride_;
    }
    const QScreen* screen = QApplication::primaryScreen();
    // Falls back to 1024 × 768 pixels when there is no primary screen.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void frmAction::layOut(const QString& strActions) {
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, speech::colourOf(preferences_.UiBackColor));
    setPalette(windowPalette);
    setAutoFillBackground(true);

    const QRect area = workArea();
    // Pixels become twips at 15 per pixel.
    const int workHeightTwips = area.height() * kTwipsPerPixel;
    const int screenWidthTwips = area.width() * kTwipsPerPixel;
    for (QLabel* label : lblAction) {
        label->hide();
    }
    if (strActions.isEmpty()) {
        // With no fields, every label stays hidden and the window keeps its former size and place.
        return;
    }

    // Fields past the last label cannot be shown, nor chosen.
    QStringList fields = strActions.split(QLatin1Char(';'));
    // Given 20 fields, 14 are kept and LastItem becomes 13.
    if (fields.size() > kMaxItem + 1) {
        fields.resize(kMaxItem + 1);
    }
    LastItem = static_cast<qint32>(fields.size()) - 1;
    int widest = 0;
    for (const QString& field : fields) {
        widest = std::max(widest, fieldWidthTwips(field, kStartFontSize));
    }
    int fontSize = kStartFontSize;
    int widthTwips = widest;
    // When even the widest field is wider than the work area, the labels use the smaller font and
    // the window takes the work area's full width.
    if (widest > screenWidthTwips) {
        fontSize = kSmallFontSize;
        widthTwips = screenWidthTwips;
    }
    widthTwips_ = widthTwips;
    const int rows = placeLabels(fields, fontSize, widthTwips, workHeightTwips);
    // Four rows that all fit give 4 * 1100 + 400 = 4800 twips, which is 320 pixels high.
    const QSize size(toPixels(widthTwips), toPixels(rows * kRowTwips + kWindowExtraTwips));
    setFixedSize(size);
    move(area.x() + (area.width() - size.width()) / 2,
         area.y() + (area.height() - size.height()) / 2);
}

// Places the labels; returns the number of rows that fit (question included).
int frmAction::placeLabels(const QStringList& fields, int fontSize, int widthTwips,
                           int workHeightTwips) {
    QFont font = menuFont();
    font.setPointSize(fontSize);
    int rows = LastItem + 1;
    for (int i = 0; i <= LastItem; ++i) {
        QLabel* label = lblAction[static_cast<size_t>(i)];
        label->setText(fields.at(i));
        label->setFont(font);
        paintLabel(label, false);
        label->setGeometry(toPixels(kLabelLeftTwips), toPixels(rowTopTwips(i)),
                           toPixels(widthTwips - 2 * kLabelLeftTwips), toPixels(kLabelHeightTwips));
        // In a work area 600 pixels high (9000 twips), label 6 needs 7 * 1100 + 400 = 8100 twips
        // and fits, while label 7 needs 9200 and is hidden, so 7 rows are returned.
        const bool fits = (i + 1) * kRowTwips + kWindowExtraTwips <= workHeightTwips;
        label->setVisible(fits);
        // Keeps the first row that does not fit, since later rows fit even less.
        if (!fits && rows > i) {
            rows = i;
        }
    }
    return rows;
}

void frmAction::paintLabel(QLabel* label, bool inverted) {
    const QColor fore = speech::colourOf(preferences_.UiForeColor);
    const QColor back = speech::colourOf(preferences_.UiBackColor);
    QPalette colours = label->palette();
    // Inverted swaps the user's foreground and background colours to mark the selection.
    colours.setColor(QPalette::WindowText, inverted ? back : fore);
    colours.setColor(QPalette::Window, inverted ? fore : back);
    label->setPalette(colours);
}

QString frmAction::answerText(qint32 Answer) const {
    // An index outside 0..LastItem gives an empty string, so the caption and speech stay valid.
    if (Answer < 0 || Answer > LastItem) {
        return QString();
    }
    return lblAction[static_cast<size_t>(Answer)]->text();
}

void frmAction::SelectAnswer(qint32 Answer, bool Speak) {
    for (int i = 0; i <= LastItem; ++i) {
        QLabel* label = lblAction[static_cast<size_t>(i)];
        if (i == Answer) {
            // A hidden answer is either scrolled out of view or did not fit the screen.
            if (label->isHidden()) {
                scrollIntoView(Answer);
            }
            paintLabel(label, true);
        } else {
            paintLabel(label, false);
        }
    }
    if (!AnnounceSelection) {
        AnnounceSelection = true;  // the caption announces the first highlight
    } else if (Speak) {
        reader_.ReaderVoice(speech::kVoiceSpeak, speech::kNoParam, answerText(Answer));
    }
    updateCaption();
}

// Shows as many consecutive answers as are visible now, ending with the selected answer
// when it lies below them, starting with it when it lies above.
void frmAction::scrollIntoView(qint32 Answer) {
    // The question never scrolls.
    if (Answer < 1) {
        return;
    }
    // Counts the answers shown now, then hides every answer. Example: with answers 1 to 5 shown
    // and Answer 7, first = 7 − 5 + 1 = 3, so answers 3 to 7 fill rows 1 to 5. With Answer 2 and
    // answers 3 to 7 shown, first = 2, so answers 2 to 6 are shown.
    int visible = 0;
    for (int i = 1; i <= LastItem; ++i) {
        if (!lblAction[static_cast<size_t>(i)]->isHidden()) {
            ++visible;
        }
        lblAction[static_cast<size_t>(i)]->hide();
    }
    const int first = Answer >= visible ? Answer - visible + 1 : Answer;
    for (int row = 1; row <= visible && first + row - 1 <= LastItem; ++row) {
        QLabel* label = lblAction[static_cast<size_t>(first + row - 1)];
        // Keeps the label's x position and puts it in its new row.
        label->move(label->x(), toPixels(rowTopTwips(row)));
        label->show();
    }
}

void frmAction::updateCaption() {
    setWindowTitle(answerText(0) + QLatin1Char(' ') + answerText(Selected));
}

void frmAction::moveBy(qint32 step) {
    // A menu holding only the question still treats answer 1 as the last. A step past either end
    // plays the end cue and stays on the edge answer.
    const qint32 last = std::max(LastItem, 1);
    qint32 target = Selected + step;
    if (target < 1 || target > last) {
        target = std::clamp(target, 1, last);
        reader_.ReaderVoice(speech::kVoiceCue, speech::kCueEnd, QString());
    }
    Selected = target;
    SelectAnswer(Selected, true);
}

// The first answer after the question that starts with the key's letter and is not the
// selected one: two answers with one letter alternate.
void frmAction::jumpToLetter(int keyCode) {
    // Only codes that fit one UTF-16 unit can match a first letter.
    if (keyCode <= 0 || keyCode > 0xFFFF) {
        return;
    }
    const QChar key(static_cast<char16_t>(keyCode));
    for (int i = 1; i <= LastItem; ++i) {
        const QString text = answerText(i);
        // Compares the key's character with the upper case of each answer's first character.
        if (i != Selected && !text.isEmpty() && text.at(0).toUpper() == key) {
            Selected = i;
            SelectAnswer(Selected, true);
            return;
        }
    }
}

void frmAction::keyPressEvent(QKeyEvent* event) {
    event->accept();  // the menu handles every key itself
    const int code = platform::keyCodeOf(*event);
    switch (code) {
        case platform::kKeyDown:
            moveBy(1);
            break;
        case platform::kKeyUp:
            moveBy(-1);
            break;
        case platform::kKeyHome:
            Selected = 1;
            SelectAnswer(Selected, true);
            break;
        case platform::kKeyEnd:
            // In a menu holding only the question, End still selects answer 1.
            Selected = std::max(LastItem, 1);
            SelectAnswer(Selected, true);
            break;
        case platform::kKeyReturn:
            choose();
            break;
        case platform::kKeyEscape:
            reject();
            break;
        default:
            jumpToLetter(code);
            break;
    }
}

void frmAction::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // Back closes the menu when the key is released, not when it is pressed.
    if (platform::keyCodeOf(*event) == platform::kKeyBack) {
        reject();
    }
}

void frmAction::choose() {
    ActionChoice = Selected;
    // The bounds check guards the array. ActionChoice is stored either way.
    if (Selected >= 0 && Selected <= kMaxItem) {
        const qint32 notify = ChoiceNotify[static_cast<size_t>(Selected)];
        if (notify > 0) {
            reader_.NotifyReaderWindow(notify);
        }
    }
    accept();
}

void frmAction::lblAction_Click(qint32 Index) {
    if (Index < 0 || Index > LastItem) {
        return;  // no such label in this menu
    }
    Selected = Index;
    SelectAnswer(Selected, true);
    // A click on the question chooses it as well, leaving ActionChoice 0.
    choose();
}

bool frmAction::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The label's index in lblAction is the number of the answer it shows.
        const auto found = std::find(lblAction.begin(), lblAction.end(), watched);
        if (mouse->button() == Qt::LeftButton && found != lblAction.end()) {
            lblAction_Click(static_cast<qint32>(found - lblAction.begin()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAction::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each time the menu becomes active it comes to the front and the reader announces a menu
    // window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        raise();
        reader_.ReaderVoice(speech::kVoiceWindow, speech::kWindowMenu, QString());
    }
}

void frmAction::bringToForeground() {
    raise();
    activateWindow();
}

// Another window may take the focus while the menu is open; the menu takes it back.
void frmAction::onFocusTimer() {
    // Runs every 500 ms while the timer started by load is active.
    if (isVisible() && QApplication::activeWindow() != this) {
        bringToForeground();
    }
}

void frmAction::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(speech::colourOf(preferences_.UiForeColor), kLineWidthPixels));
    // Shrinking by one pixel keeps the right and bottom edges inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());
    painter.drawLine(frame.bottomRight(), frame.bottomLeft());
    painter.drawLine(frame.bottomLeft(), frame.topLeft());
    // The line under the question runs at the first row's height, from 50 twips to 60 twips short
    // of the width stored by layOut.
    const int y = toPixels(kRowTwips);
    painter.drawLine(toPixels(50), y, toPixels(widthTwips_ - 60), y);
}

}  // namespace dialogs
