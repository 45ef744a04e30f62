#include "dialogs/frm_properties.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialogs/button_row.h"
#include "platform/step.h"
#include "platform/window_marks.h"
#include "speech/common_preferences.h"
#include "speech/edit/edit_wrappers.h"
#include "speech/edit/standard_text_box.h"
#include "speech/reader/reader_bridge.h"
#include "speech/ui_colours.h"

namespace dialogs {

namespace {

constexpr int kInterfacePointSize = 20;
// The window may take this share of the screen to show the whole text.
constexpr int kScreenPercent = 90;
constexpr int kUnlimitedWidth = 1 << 20;

// The size of `text` laid out in lines of `width` as a plain text box lays it out: the
// widest line, and the lines' heights with their leading.
QSize textExtent(const QString& text, const QFont& font, QTextOption::WrapMode wrap, int width) {
    QTextOption option;
    option.setWrapMode(wrap);
    qreal widest = 0;
    qreal height = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(std::max(1, width));
            height += line.height();
            if (line.leading() < 0) {
                height += std::ceil(line.leading());
            }
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return {static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height))};
}

}  // namespace

frmProperties::frmProperties(speech::ReaderBridge& bridge,
                             const speech::CommonPreferences& preferences, QWidget* parent)
    : QDialog(parent), bridge_(bridge), preferences_(preferences) {
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Vlastnosti kontaktu"));
    platform::setWindowUserData(this, kUserData);
    buildControls();
    // The caret stays put on focus: the text is read from its first line, not selected.
    speech::NewTextBoxWrapper(bridge_, Text2, speech::cStandardTextBox::kKeepCaretOnFocus);
    Text2->installEventFilter(this);
    speech::applyUiColours(this, preferences_);
    speech::applyScrollBarColours(Text2, preferences_);
    Text2->setFocus(Qt::OtherFocusReason);
}

frmProperties::~frmProperties() = default;

void frmProperties::buildControls() {
    QFont font = this->font();
    font.setPointSize(kInterfacePointSize);
    setFont(font);

    Label2 = new QLabel(QStringLiteral("Detaily o kontaktu:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    // Read-only, yet the caret still moves with the keyboard for reading line by line.
    Text2->setReadOnly(true);
    Text2->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Text2->setTabChangesFocus(true);
    speech::nameInputFromLabel(Label2, Text2);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(2);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, &frmProperties::cmdOK_Click);

    auto* buttons = centredButtonRow({cmdOK});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(Text2, 1);
    layout->addWidget(Line1);
    layout->addLayout(buttons);
}

void frmProperties::cmdOK_Click() {
    accept();
}

bool frmProperties::eventFilter(QObject* watched, QEvent* event) {
    // Showing the window sends the box a focus event of its own before the window is
    // active; only the real one is announced, so the details are read once.
    if (watched == Text2 && event->type() == QEvent::FocusIn && Text2->hasFocus()) {
        Text2_GotFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmProperties::Text2_GotFocus() {
    platform::step([&] {
        bridge_.ReaderFocusVoice(Label2->text(), Text2->toPlainText(), Text2, this,
                                 speech::kRoleOfControl, true, true, 0);
    });
}

// The text is set after construction, so the window is fitted to it when first shown, before
// it is placed over its parent.
void frmProperties::setVisible(bool visible) {
    if (visible && !sized_) {
        sized_ = true;
        const QScreen* screen = this->screen();
        const QSize area = screen ? screen->availableGeometry().size() : QSize(1024, 768);
        resize(sizeForText(area * kScreenPercent / 100));
    }
    QDialog::setVisible(visible);
}

QSize frmProperties::sizeForText(const QSize& limit) const {
    // Everything around the text box: the label, the line, the button, the margins.
    const QSize box = Text2->sizeHint();
    const QSize around(sizeHint().width() - box.width(), sizeHint().height() - box.height());
    // The box's frame, its scroll bar in case the text still does not fit, and the margins
    // of its text (with room for the caret and rounding).
    const int frame = 2 * Text2->frameWidth();
    const int bar = Text2->verticalScrollBar()->sizeHint().width();
    const int margins = 2 * static_cast<int>(std::ceil(Text2->document()->documentMargin())) + 2;

    const QString text = Text2->toPlainText();
    const QTextOption::WrapMode wrap = Text2->wordWrapMode();
    const int widest = std::max(1, limit.width() - around.width() - frame - bar);
    const int width =
        std::min(textExtent(text, Text2->font(), wrap, kUnlimitedWidth).width() + margins, widest);
    const int height = textExtent(text, Text2->font(), wrap, width - margins).height() + margins;

    const QSize wanted(around.width() + width + frame + bar, around.height() + height + frame);
    return wanted.expandedTo(sizeHint()).expandedTo(minimumSizeHint()).boundedTo(limit);
}

}  // namespace dialogs
