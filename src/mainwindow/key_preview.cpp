#include "mainwindow/key_preview.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "platform/keys.h"

namespace mainwindow {

KeyPreview::KeyPreview(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {}

void KeyPreview::rememberKey(int keyCode, int shift) {
    LastKeyCode = keyCode;
    LastShift = shift;
}

bool KeyPreview::closeRequestIsAltF4() const {
    if (isAltF4(LastKeyCode, LastShift)) {
        return true;
    }
    return LastKeyCode == platform::kKeyMenu && altAlone_ &&
           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

KeyControl KeyPreview::controlOf(const QObject* watched) const {
    if (watched == &deps_.lstContact) {
        return KeyControl::ContactList;
    }
    if (watched == &deps_.txtInfo) {
        return KeyControl::SentText;
    }
    if (watched == &deps_.txtInfoReceived) {
        return KeyControl::ReceivedText;
    }
    return KeyControl::Other;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &deps_.window) {
        return false;
    }
    // A key the focused control ignores travels on to its parents; handle it only once,
    // where it starts.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : &deps_.window;
    if (watched != first) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = platform::keyCodeOf(*key);
    const int shift = platform::shiftStateOf(*key);
    const KeyControl control = controlOf(watched);
    if (type == QEvent::ShortcutOverride) {
        // A menu shortcut consumes its key press; remember the key all the same.
        rememberKey(code, shift);
        // The window's menu commands work anywhere in it: a text box must not take their
        // keys for itself (Ctrl+Z is "Nová zpráva", not Undo).
        if (isMenuShortcut(*key)) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (type == QEvent::KeyPress) {
        if (key->isAutoRepeat() && code == platform::kKeyMenu) {
            return false;
        }
        rememberKey(code, shift);
        altAlone_ = code == platform::kKeyMenu;
        const KeyDownCommands commands = keyDownCommands(control, code, shift);
        if (commands.window != KeyCommand::None) {
            deps_.run(commands.window);
        }
        if (commands.control == KeyCommand::None) {
            return false;
        }
        deps_.run(commands.control);
        return true;
    }
    const KeyCommand up = keyUpCommand(control, code, shift, altAlone_);
    if (up == KeyCommand::OpenMenuBar) {
        altAlone_ = false;
    }
    if (up == KeyCommand::None) {
        return false;
    }
    deps_.run(up);
    return true;
}

// True when `key` is the shortcut of an enabled item of the window's menus.
bool KeyPreview::isMenuShortcut(const QKeyEvent& key) const {
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    QList<QAction*> pending = deps_.menuBar.actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeLast();
        if (QMenu* submenu = action->menu()) {
            pending += submenu->actions();
        } else if (action->isEnabled() && !action->shortcut().isEmpty() &&
                   action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            return true;
        }
    }
    return false;
}

}  // namespace mainwindow
