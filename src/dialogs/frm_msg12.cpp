#include "dialogs/frm_msg12.h"

#include <QColor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/button_row.h"
#include "platform/keys.h"
#include "platform/step.h"
#include "platform/window_marks.h"
#include "resources/string_table.h"
#include "speech/common_preferences.h"
#include "speech/edit/edit_wrappers.h"
#include "speech/edit/standard_text_box.h"
#include "speech/reader/reader_bridge.h"
#include "speech/ui_colours.h"

namespace dialogs {

namespace {

constexpr int kInterfacePointSize = 20;
// Keypad plus stops here, so a held key cannot grow the text past any use.
constexpr int kMaxMessagePointSize = 200;

// A key the message box handles itself instead of letting the text box or its spoken
// wrapper see it: the answer keys, the repeat and size keys, and everything that would
// edit the text.
bool isOwnKey(const QKeyEvent& event, int code) {
    switch (code) {
        case platform::kKeyReturn:
        case platform::kKeyEscape:
        case platform::kKeySpace:
        case platform::kKeyAdd:
        case platform::kKeySubtract:
        case platform::kKeyBack:
        case platform::kKeyDelete:
            return true;
        default:
            break;
    }
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

frmMsg12::frmMsg12(speech::ReaderBridge& bridge, const speech::CommonPreferences& preferences,
                   QWidget* parent)
    : QDialog(parent), bridge_(bridge), preferences_(preferences) {
    setObjectName(QStringLiteral("frmMsg12"));
    platform::setWindowUserData(this, kLoadedUserData);
    buildControls();
    // Arrow keys, Home, End and the like are echoed by the wrapper; the caret stays put
    // on focus so the message is not selected as a whole.
    speech::NewTextBoxWrapper(bridge_, txtMessage, speech::cStandardTextBox::kKeepCaretOnFocus);
    // Installed after the wrapper, so it sees the keys first and can keep them from it.
    txtMessage->installEventFilter(this);
    PrepereForm(this);
    DialogResult = 0;
    txtMessage->setFocus(Qt::OtherFocusReason);
}

frmMsg12::~frmMsg12() = default;

void frmMsg12::buildControls() {
    QFont font = this->font();
    font.setPointSize(kInterfacePointSize);
    setFont(font);

    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    // Read-only, yet the caret still moves with the keyboard for reading word by word.
    txtMessage->setReadOnly(true);
    txtMessage->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    txtMessage->setTabChangesFocus(true);
    txtMessage->setAccessibleName(tr("Zpráva"));

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(2);

    cmdYES = new QPushButton(this);
    cmdYES->setObjectName(QStringLiteral("cmdYES"));
    cmdNO = new QPushButton(this);
    cmdNO->setObjectName(QStringLiteral("cmdNO"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setEnabled(false);
    cmdOK->hide();
    connect(cmdYES, &QPushButton::clicked, this, &frmMsg12::cmdYES_Click);
    connect(cmdNO, &QPushButton::clicked, this, &frmMsg12::cmdNO_Click);

    // Stretch on both sides keeps a lone OK button in the middle of the window.
    auto* buttons = centredButtonRow({cmdYES, cmdNO});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtMessage, 1);
    layout->addWidget(Line1);
    layout->addLayout(buttons);
    resize(640, 360);
}

void frmMsg12::PrepereForm(QWidget* form) {
    // The designed captions carry access keys; the table's do not.
    cmdYES->setText(resources::LoadResString(resources::kYes));
    cmdNO->setText(resources::LoadResString(resources::kNo));
    cmdOK->setText(resources::LoadResString(resources::kOk));
    if (!form) {
        return;
    }
    speech::applyUiColours(form, preferences_);
}

void frmMsg12::cmdYES_Click() {
    DialogResult = 1;
    done(QDialog::Accepted);
}

void frmMsg12::cmdNO_Click() {
    DialogResult = 0;
    done(QDialog::Rejected);
}

// Escape on a button and the close box both come here.
void frmMsg12::reject() {
    cmdNO_Click();
}

bool frmMsg12::eventFilter(QObject* watched, QEvent* event) {
    if (watched != txtMessage) {
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::FocusIn:
            // Showing the box sends a focus event before the window is active: only the
            // real one is announced, so the message is read once.
            if (!txtMessage->hasFocus()) {
                return false;
            }
            platform::step([&] {
                bridge_.ReaderFocusVoice(windowTitle(), txtMessage->toPlainText(), txtMessage, this,
                                         speech::kRoleOfControl, false, true, 0);
            });
            return false;
        case QEvent::KeyPress:
            return messageKeyPress(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: {
            // The wrapper must not echo the release of a key it never saw pressed.
            const auto* key = static_cast<const QKeyEvent*>(event);
            return isOwnKey(*key, platform::keyCodeOf(*key));
        }
        default:
            return false;
    }
}

// Returns true when the key is handled here and must not reach the text box.
bool frmMsg12::messageKeyPress(QKeyEvent* event) {
    const int code = platform::keyCodeOf(*event);
    if (!isOwnKey(*event, code)) {
        return false;
    }
    switch (code) {
        case platform::kKeyReturn:
            cmdYES_Click();
            break;
        case platform::kKeyEscape:
            cmdNO_Click();
            break;
        case platform::kKeySpace:
            platform::step([&] {
                bridge_.ReaderVoice(speech::kVoiceSpeak, speech::kNoParam,
                                    txtMessage->toPlainText());
            });
            break;
        case platform::kKeyAdd:
            changeMessageFont(kFontStep);
            break;
        case platform::kKeySubtract:
            changeMessageFont(-kFontStep);
            break;
        default:
            break;  // an editing key or a character: the text stays as it is
    }
    event->accept();
    return true;
}

void frmMsg12::changeMessageFont(int delta) {
    QFont font = txtMessage->font();
    const int size = font.pointSize();
    if (delta < 0 && size <= kMinMessagePointSize) {
        return;
    }
    if (delta > 0 && size + delta > kMaxMessagePointSize) {
        return;
    }
    font.setPointSize(size + delta);
    txtMessage->setFont(font);
}

}  // namespace dialogs
