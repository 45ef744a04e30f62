/*
 * Helpers that attach spoken-edit wrappers to Qt controls, hide a form's owner window and tie
 * labels to inputs. Each wrapper factory makes the control the wrapper's QObject parent and then
 * calls Initialize, so the wrapper already watches the control's events when it is returned.
 */
#include "speech/edit/edit_wrappers.h"

#include <QComboBox>
#include <QLabel>

#include "speech/edit/standard_combo_box.h"
#include "speech/edit/standard_text_box.h"

namespace speech {

namespace {

// "&Jméno && příjmení" -> "Jméno & příjmení".
QString withoutMnemonics(const QString& caption) {
    // Drops each '&' that has a following character and keeps that character, so "&&" yields one
    // '&' while a lone trailing '&' stays.
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption.at(i);
    }
    return plain;
}

}  // namespace

cStandardTextBox* NewTextBoxWrapper(ReaderBridge& bridge, QWidget* textBox, int flags) {
    if (!textBox) {
        return nullptr;
    }
    auto* wrapper = new cStandardTextBox(bridge, textBox);  // owned by the control
    wrapper->Initialize(textBox, flags);
    return wrapper;
}

cStandardComboBox* NewComboBoxWrapper(ReaderBridge& bridge, QComboBox* comboBox, int flags) {
    if (!comboBox) {
        return nullptr;
    }
    auto* wrapper = new cStandardComboBox(bridge, comboBox);  // owned by the control
    wrapper->Initialize(comboBox, flags);
    return wrapper;
}

void HideOwnerWindow(QWidget* form) {
    if (!form || !form->parentWidget()) {
        return;
    }
    QWidget* owner = form->parentWidget()->window();
    // When the form is embedded in its parent's window, both give the same window and nothing is
    // hidden.
    if (owner && owner != form->window()) {
        owner->hide();
    }
}

void nameInputFromLabel(QLabel* label, QWidget* input) {
    if (!label || !input) {
        return;
    }
    label->setBuddy(input);
    input->setAccessibleName(withoutMnemonics(label->text()));
}

}  // namespace speech
