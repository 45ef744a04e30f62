#pragma once

#include <QHBoxLayout>
#include <QWidget>
#include <initializer_list>

namespace dialogs {

// A dialog's buttons side by side, centred under its content. The caller's layout takes it.
inline QHBoxLayout* centredButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons) {
        row->addWidget(button);
    }
    row->addStretch(1);
    return row;
}

}  // namespace dialogs
