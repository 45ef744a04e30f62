#pragma once

#include <QObject>
#include <functional>

#include "mainwindow/key_table.h"

class QKeyEvent;
class QMenuBar;
class QWidget;

namespace mainwindow {

// Key preview: every key pressed anywhere in the main window reaches the key table first,
// before the focused control sees it. Remembers the last key for the close decision
// (Alt+F4) and lets the window's menu shortcuts through every control.
class KeyPreview : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        QWidget& window;
        const QMenuBar& menuBar;
        // The controls the key table tells apart.
        const QWidget& lstContact;
        const QWidget& txtInfo;
        const QWidget& txtInfoReceived;
        // Runs a command of the key table.
        std::function<void(KeyCommand)> run;
    };

    explicit KeyPreview(Deps deps, QObject* parent = nullptr);

    // The last key that went down in the window, as the close decision reads it.
    int lastKeyCode() const { return LastKeyCode; }
    void rememberKey(int keyCode, int shift);
    void forgetKey() { rememberKey(0, 0); }

    // Alt+F4 in this window. A window manager usually takes Alt+F4 itself and only sends a
    // close request, as its close box does; such a request that arrives while Alt, pressed
    // in this window with no key since, is still held counts as Alt+F4 too.
    bool closeRequestIsAltF4() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    KeyControl controlOf(const QObject* watched) const;
    bool isMenuShortcut(const QKeyEvent& key) const;

    Deps deps_;
    int LastKeyCode = 0;
    int LastShift = 0;
    bool altAlone_ = false;  // Alt went down and no other key since
};

}  // namespace mainwindow
