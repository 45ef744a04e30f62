#include "dialogs/frm_find.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

}  // namespace

frmFind::frmFind(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
                 DialogValues& values, QWidget* parent)
    : QDialog(parent), bridge_(bridge), preferences_(preferences), values_(values) {
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(tr("Hledat"));
    buildControls();
    paintDirections();
    platform::setWindowUserData(this, kUserData);
    speech::NewTextBoxWrapper(bridge_, Text1, speech::cStandardTextBox::kSelectAllOnFocus);
    Text1->installEventFilter(this);
    values_.EnterResult = 0;
    (values_.FindDirection == 1 ? optDir1 : optDir0)->setChecked(true);
    Text1->setText(values_.FindText);
    Text1->setFocus(Qt::OtherFocusReason);
}

frmFind::~frmFind() = default;

void frmFind::buildControls() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(kPointSize);
    setFont(font);

    Label1 = new QLabel(tr("Hledané slovo:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    speech::nameInputFromLabel(Label1, Text1);

    // Siblings without a group box: the two buttons exclude each other by themselves.
    optDir0 = new QRadioButton(tr("Nahoru"), this);
    optDir0->setObjectName(QStringLiteral("optDir0"));
    optDir1 = new QRadioButton(tr("Dolů"), this);
    optDir1->setObjectName(QStringLiteral("optDir1"));

    Command1 = new QPushButton(tr("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(tr("Storno"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    connect(Command1, &QPushButton::clicked, this, &frmFind::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmFind::reject);

    auto* directions = new QHBoxLayout;
    directions->addWidget(optDir0);
    directions->addWidget(optDir1);
    directions->addStretch(1);

    auto* buttons = centredButtonRow({Command1, Command2});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Text1);
    layout->addLayout(directions);
    layout->addLayout(buttons);
    adjustSize();
    resize(std::max(width(), kMinWidth), height());
}

// The window in the user's colours. The style's round marks would be drawn in dark grey on
// black, where the chosen direction cannot be seen: they get a ring in the text colour,
// filled with it when chosen. A style sheet drops the palette, so it names the colours.
void frmFind::paintDirections() {
    speech::applyUiColours(this, preferences_);
    const QString sheet =
        QStringLiteral(
            "QRadioButton { color: %1; background: %2; }"
            "QRadioButton::indicator { width: 20px; height: 20px; border: 3px solid %1;"
            " border-radius: 13px; background: %2; }"
            "QRadioButton::indicator:checked { background: %1; }")
            .arg(speech::colourOf(preferences_.UiForeColor).name(),
                 speech::colourOf(preferences_.UiBackColor).name());
    optDir0->setStyleSheet(sheet);
    optDir1->setStyleSheet(sheet);
}

void frmFind::Command1_Click() {
    values_.FindText = Text1->text();
    values_.EnterResult = 1;
    values_.FindDirection = optDir0->isChecked() ? -1 : 1;
    accept();
}

// Storno, Escape and the close box.
void frmFind::reject() {
    values_.EnterResult = 0;
    QDialog::reject();
}

void frmFind::Text1_GotFocus() {
    Text1->selectAll();
    // Showing the dialog sends the box a focus event of its own before the window is
    // active; only the real one, when the window gets the focus, is announced.
    if (!Text1->hasFocus()) {
        return;
    }
    platform::step([&] {
        bridge_.ReaderFocusVoice(Label1->text(), Text1->text(), Text1, this, speech::kRoleOfControl,
                                 true, true, 0);
    });
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::FocusIn) {
        Text1_GotFocus();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace dialogs
