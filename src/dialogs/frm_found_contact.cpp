/*
 * A modal window that lists the users a contact search found, speaks the chosen line through the
 * reader bridge, and passes a line's handle to the ShowDetails callback on "Detaily F2" or a
 * release of F2. AddToList fills the list and `handles_` side by side, so the caller must add
 * every line before showing the window; the size is worked out from the lines in showEvent. The
 * two list signals and the event filter share `selectingFirst_` and `selectedAtPress_`, so that
 * each choice is spoken once and not twice.
 */
#include "dialogs/frm_found_contact.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "dialogs/button_row.h"
#include "dialogs/dialog_values.h"
#include "platform/keys.h"
#include "platform/step.h"
#include "platform/window_marks.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "speech/ui_colours.h"

namespace dialogs {

namespace {

constexpr int kKeyF2 = platform::kKeyF1 + 1;
constexpr int kMinWidth = 640;
// The list's minimum height fits at most this many lines; any further lines scroll.
constexpr int kVisibleRows = 8;

}  // namespace

frmFoundContact::frmFoundContact(speech::ReaderBridge& bridge,
                                 const speech::CommonPreferences& preferences, DialogValues& values,
                                 ShowDetails showDetails, QWidget* parent)
    : QDialog(parent),
      bridge_(bridge),
      preferences_(preferences),
      values_(values),
      showDetails_(std::move(showDetails)) {
    setObjectName(QStringLiteral("frmFoundContact"));
    setWindowTitle(tr("Kontakty"));
    buildControls();
    platform::setWindowUserData(this, kUserData);
    platform::SetControlId(List1, kList1Id);
    platform::SetControlId(cmdCancel, kCancelId);
    platform::SetControlId(cmdSelect, kSelectId);
    platform::SetControlId(cmdDetails, kDetailsId);
    speech::applyUiColours(this, preferences_);
    speech::applyScrollBarColours(List1, preferences_);
    values_.ChosenFoundIndex = 0;
    List1->setFocus(Qt::OtherFocusReason);
}

frmFoundContact::~frmFoundContact() = default;

void frmFoundContact::buildControls() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(kPointSize);
    setFont(font);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(tr("Nalezení uživatelé"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(2);

    cmdSelect = new QPushButton(tr("Přidat..."), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setAccessibleName(cmdSelect->text());
    // Enter in the list adds the user on the selected line.
    cmdSelect->setDefault(true);
    cmdDetails = new QPushButton(tr("Detaily F2"), this);
    cmdDetails->setObjectName(QStringLiteral("cmdDetails"));
    cmdDetails->setAccessibleName(cmdDetails->text());
    cmdCancel = new QPushButton(tr("Storno"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAccessibleName(cmdCancel->text());
    connect(cmdSelect, &QPushButton::clicked, this, &frmFoundContact::cmdSelect_Click);
    connect(cmdDetails, &QPushButton::clicked, this, &frmFoundContact::cmdDetails_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A line chosen by the keyboard or a click is spoken; so is a click on the line that
    // was chosen already, which changes nothing.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!selectingFirst_) {
            List1_Click();
        }
    });
    connect(List1, &QListWidget::itemClicked, this, [this] {
        if (selectedIndex() == selectedAtPress_) {
            List1_Click();
        }
    });
    List1->installEventFilter(this);
    // Mouse presses go to the viewport, not to the list widget, so the filter must watch the
    // viewport as well.
    List1->viewport()->installEventFilter(this);

    auto* buttons = centredButtonRow({cmdSelect, cmdDetails, cmdCancel});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List1, 1);
    layout->addWidget(Line1);
    layout->addLayout(buttons);
}

void frmFoundContact::AddToList(const QString& sItem, const QString& sHandle) {
    List1->addItem(sItem);
    // The row of a line is also its index in `handles_`, and cmdDetails_Click relies on that.
    handles_.append(sHandle);
}

// As wide as the longest line within the screen (a longer line scrolls), high enough for
// several lines, and never narrower than the buttons need.
void frmFoundContact::fitToItems() {
    const QFontMetrics metrics(List1->font());
    int widest = 0;
    for (int i = 0; i < List1->count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(List1->item(i)->text()));
    }
    // For example, 0 lines still reserve 1 row of height and 20 lines reserve only 8.
    const int rows = std::clamp(List1->count(), 1, kVisibleRows);
    // The font's line height is the floor when the row's own hint is smaller, as it can be when
    // the list is empty.
    const int rowHeight = std::max(List1->sizeHintForRow(0), metrics.height());
    List1->setMinimumHeight(rows * rowHeight + 2 * (List1->frameWidth() + List1->spacing()));

    const QMargins margins = layout()->contentsMargins();
    // The width needed besides the text: the list frame on both sides, the vertical scroll bar,
    // about one character of slack on each side, and the layout's side margins.
    const int chrome = 2 * List1->frameWidth() + List1->verticalScrollBar()->sizeHint().width() +
                       2 * metrics.averageCharWidth() + margins.left() + margins.right();
    int width = std::max(widest + chrome, kMinWidth);
    // With no screen known yet, the width is not capped.
    if (const QScreen* shown = screen()) {
        width = std::min(width, shown->availableGeometry().width());
    }
    adjustSize();
    // The button row can still demand more width than the list. The height comes from the size
    // hint, which now includes the list's minimum height.
    resize(std::max(width, minimumSizeHint().width()), sizeHint().height());
}

void frmFoundContact::showEvent(QShowEvent* event) {
    // This runs on every show, so lines added before showing are always measured.
    fitToItems();
    QDialog::showEvent(event);
}

int frmFoundContact::selectedIndex() const {
    const QListWidgetItem* item = List1->currentItem();
    // A line can be current without being selected, and that case counts as no choice (-1).
    return item && item->isSelected() ? List1->currentRow() : -1;
}

void frmFoundContact::List1_GotFocus() {
    if (!firstFocusDone_) {
        firstFocusDone_ = true;
        if (List1->count() > 0) {
            const QScopedValueRollback quiet(selectingFirst_, true);
            List1->setCurrentRow(0);
        }
    }
    // Showing the window may send the list a focus event of its own before the window is
    // active; only the real one is announced.
    if (!List1->hasFocus()) {
        return;
    }
    const int row = selectedIndex();
    // With an empty list the focus announcement carries empty text.
    const QString text = row >= 0 ? List1->item(row)->text() : QString();
    platform::step([&] {
        bridge_.ReaderFocusVoice(QString(), text, List1, this, speech::kRoleOfControl, true, true,
                                 0);
    });
}

void frmFoundContact::List1_Click() {
    const int row = selectedIndex();
    if (row < 0) {
        return;
    }
    const QString text = List1->item(row)->text();
    platform::step([&] { bridge_.ReaderVoice(speech::kVoiceSpeak, speech::kNoParam, text); });
}

void frmFoundContact::cmdSelect_Click() {
    // The row is counted from 0, so adding 1 counts it from 1. With nothing chosen, -1 + 1 gives
    // 0, the same value as closing without a choice.
    values_.ChosenFoundIndex = selectedIndex() + 1;
    accept();
}

void frmFoundContact::cmdDetails_Click() {
    const int row = selectedIndex();
    // Nothing happens without a chosen line, without a handle for that row, or without a callback.
    if (row < 0 || row >= handles_.size() || !showDetails_) {
        return;
    }
    const QString handle = handles_.at(row);
    platform::step([&] { showDetails_(handle); });
}

// F2 opens the details when it is let go, wherever the focus is: no control of the window
// takes the release of F2, so it comes here. A held key repeats only its press.
void frmFoundContact::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat() || platform::keyCodeOf(*event) != kKeyF2) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    event->accept();
    cmdDetails_Click();
}

bool frmFoundContact::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == List1) {
                List1_GotFocus();
            }
            break;
        case QEvent::MouseButtonPress:
            if (watched == List1->viewport()) {
                // The selection is recorded before the click changes it; the itemClicked handler
                // compares against this value.
                selectedAtPress_ = selectedIndex();
            }
            break;
        default:
            break;
    }
    // The events still go on to their targets, so the list takes focus and clicks as usual.
    return QDialog::eventFilter(watched, event);
}

}  // namespace dialogs
