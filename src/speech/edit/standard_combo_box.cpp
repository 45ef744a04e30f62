/*
 * Narrows the text-box wrapper to editable combo boxes. editable() asks the control afresh on
 * every call, so key forwarding and the focus selection follow a combo box that turns editable
 * later.
 */
#include "speech/edit/standard_combo_box.h"

#include "platform/keys.h"

namespace speech {

bool cStandardComboBox::editable() const {
    const auto* combo = qobject_cast<const QComboBox*>(control());
    return combo && combo->isEditable() && combo->lineEdit();
}

bool cStandardComboBox::forwardsKey(int code) const {
    using namespace platform;
    const bool listKey =
        code == kKeyDown || code == kKeyUp || code == kKeyPageUp || code == kKeyPageDown;
    return editable() && !listKey;
}

bool cStandardComboBox::selectsOnFocus() const {
    return editable() && cStandardTextBox::selectsOnFocus();
}

}  // namespace speech
