#pragma once

#include <QComboBox>

#include "speech/edit/standard_text_box.h"

namespace speech {

// The spoken edit box of an editable combo box (its line edit). Up, Down, PageUp and
// PageDown stay with the combo box's list and are never spoken as edit moves. A combo box
// that is not editable (a drop-down list) gets nothing forwarded and is never selected.
class cStandardComboBox : public cStandardTextBox {
    Q_OBJECT

  public:
    using cStandardTextBox::cStandardTextBox;

    void Initialize(QComboBox* comboBox, int tfFlags) {
        cStandardTextBox::Initialize(comboBox, tfFlags);
    }

  protected:
    bool forwardsKey(int code) const override;
    bool selectsOnFocus() const override;

  private:
    bool editable() const;
};

}  // namespace speech
