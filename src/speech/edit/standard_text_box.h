#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "speech/edit/standard_edit_box.h"

namespace speech {

class ReaderBridge;

// Makes a text control speak: its focus-in, key presses and key releases go to a
// cStandardEditBox whose output goes to the screen reader. Key press reaches the engine
// before the control acts on it (a key the engine clears is swallowed), key release after.
class cStandardTextBox : public QObject {
    Q_OBJECT

  public:
    enum : int {
        kSelectAllOnFocus = 0,  // select the whole text when the control gets the focus
        kKeepCaretOnFocus = 2,  // leave the caret where it is
    };

    // `bridge` must outlive the wrapper.
    explicit cStandardTextBox(ReaderBridge& bridge, QObject* parent = nullptr);
    ~cStandardTextBox() override;

    int Flags = kSelectAllOnFocus;

    // Binds to `textBox`, releasing an earlier control and engine first.
    void Initialize(QWidget* textBox, int tfFlags);
    QWidget* control() const { return control_; }
    cStandardEditBox* engine() const { return engine_.get(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether a key with this code reaches the engine.
    virtual bool forwardsKey(int code) const;
    virtual bool selectsOnFocus() const;

  private:
    void release();
    bool handleKey(QEvent* event, bool press);

    ReaderBridge& bridge_;
    QPointer<QWidget> control_;
    std::unique_ptr<cStandardEditBox> engine_;
};

}  // namespace speech
