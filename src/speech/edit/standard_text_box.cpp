/*
 * Binds a cStandardEditBox engine to one widget through a Qt event filter. Initialize releases any
 * earlier binding, creates the engine, routes its speech and braille callbacks to the ReaderBridge
 * and installs the filter; release and the destructor undo this. The filter selects the whole text
 * on focus unless kKeepCaretOnFocus is set. It passes each key press or release to the engine's
 * KeyDown or KeyUp unless forwardsKey, which the combo-box subclass narrows, declines the key.
 */
#include "speech/edit/standard_text_box.h"

#include <QEvent>
#include <QKeyEvent>

#include "platform/keys.h"
#include "platform/step.h"
#include "speech/reader/reader_bridge.h"

namespace speech {

cStandardTextBox::cStandardTextBox(ReaderBridge& bridge, QObject* parent)
    : QObject(parent), bridge_(bridge) {}

cStandardTextBox::~cStandardTextBox() {
    release();
}

void cStandardTextBox::release() {
    if (control_) {
        control_->removeEventFilter(this);
    }
    control_ = nullptr;
    engine_.reset();
}

void cStandardTextBox::Initialize(QWidget* textBox, int tfFlags) {
    release();
    Flags = tfFlags;
    if (!textBox) {
        return;
    }
    engine_ = std::make_unique<cStandardEditBox>();
    engine_->Intialize(textBox);
    // The caret's echo is speech only: braille follows the line through BrailleOutput.
    engine_->ProduceOutput = [this](qint32 action, qint32 param, const QString& message) {
        bridge_.ReaderVoice(action, param, message, false, 0, true);
    };
    engine_->BrailleOutput = [this](qint16 column, const QString& line) {
        bridge_.ReaderBrailleText(column, line);
    };
    control_ = textBox;
    textBox->installEventFilter(this);
}

bool cStandardTextBox::forwardsKey(int) const {
    return true;
}

bool cStandardTextBox::selectsOnFocus() const {
    return (Flags & kKeepCaretOnFocus) == 0;
}

bool cStandardTextBox::eventFilter(QObject* watched, QEvent* event) {
    // Events from any other object, or arriving after release, pass through untouched.
    if (watched != control_ || !engine_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::FocusIn:
            if (selectsOnFocus()) {
                platform::step([&] {
                    const EditControl& control = engine_->control();
                    control.select(0, control.length());
                });
            }
            // Focus is never consumed; the widget still receives it.
            return false;
        case QEvent::KeyPress:
            return handleKey(event, true);
        case QEvent::KeyRelease:
            return handleKey(event, false);
        default:
            return false;
    }
}

// Returns true when the engine swallowed the key.
bool cStandardTextBox::handleKey(QEvent* event, bool press) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const int code = platform::keyCodeOf(*key);
    if (!forwardsKey(code)) {
        return false;
    }
    const int shift = platform::shiftStateOf(*key);
    int keyCode = code;
    platform::step([&] {
        if (press) {
            engine_->KeyDown(keyCode, shift);
        } else {
            engine_->KeyUp(keyCode, shift);
        }
    });
    // A key is swallowed only when the engine zeroed a non-zero code; a key that keyCodeOf maps to
    // 0 always passes on.
    return code != 0 && keyCode == 0;
}

}  // namespace speech
