#include "dialogs/frm_enter.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/button_row.h"
#include "dialogs/dialog_values.h"
#include "platform/step.h"
#include "platform/window_marks.h"
#include "speech/common_preferences.h"
#include "speech/edit/edit_wrappers.h"
#include "speech/edit/standard_text_box.h"
#include "speech/reader/reader_bridge.h"
#include "speech/ui_colours.h"

namespace dialogs {

namespace {

constexpr int kMinWidth = 640;
constexpr QColor kLightYellow(255, 255, 192);

}  // namespace

frmEnter::frmEnter(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
                   DialogValues& values, QWidget* parent)
    : QDialog(parent), bridge_(bridge), preferences_(preferences), values_(values) {
    setObjectName(QStringLiteral("frmEnter"));
    buildControls();
    paintControls();
    setWindowTitle(tr("Zadat text"));
    platform::setWindowUserData(this, kUserData);
    speech::NewTextBoxWrapper(bridge_, Text1, speech::cStandardTextBox::kSelectAllOnFocus);
    Text1->installEventFilter(this);
    values_.EnterResult = 0;
    Text1->setText(values_.EnterText);
    Text1->setFocus(Qt::OtherFocusReason);
}

frmEnter::~frmEnter() = default;

void frmEnter::buildControls() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(kPointSize);
    setFont(font);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(2);

    Command1 = new QPushButton(tr("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(tr("Storno"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &frmEnter::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmEnter::reject);

    auto* buttons = centredButtonRow({Command1, Command2});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addWidget(Line1);
    layout->addLayout(buttons);
    adjustSize();
    resize(std::max(width(), kMinWidth), height());
}

// The window in the user's colours; the box and the line keep their own light yellow on
// black whatever the user chose.
void frmEnter::paintControls() {
    speech::applyUiColours(this, preferences_);
    QPalette box = Text1->palette();
    box.setColor(QPalette::Text, kLightYellow);
    box.setColor(QPalette::Base, Qt::black);
    box.setColor(QPalette::Highlight, kLightYellow);
    box.setColor(QPalette::HighlightedText, Qt::black);
    Text1->setPalette(box);
    QPalette line = Line1->palette();
    line.setColor(QPalette::WindowText, kLightYellow);
    Line1->setPalette(line);
}

void frmEnter::Command1_Click() {
    values_.EnterResult = 1;
    values_.EnterText = Text1->text();
    accept();
}

// Storno, Escape and the close box.
void frmEnter::reject() {
    values_.EnterResult = 0;
    QDialog::reject();
}

void frmEnter::Text1_GotFocus() {
    platform::step([&] {
        bridge_.ReaderFocusVoice(windowTitle(), Text1->text(), Text1, this, speech::kRoleOfControl,
                                 true, true, 0);
    });
}

bool frmEnter::eventFilter(QObject* watched, QEvent* event) {
    // Showing the dialog sends the box a focus event of its own before the window is
    // active; only the real one, when the window gets the focus, is announced.
    if (watched == Text1 && event->type() == QEvent::FocusIn && Text1->hasFocus()) {
        Text1_GotFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// The box has no label: the caption the caller gives the dialog names it.
void frmEnter::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && Text1) {
        Text1->setAccessibleName(windowTitle());
    }
}

}  // namespace dialogs
