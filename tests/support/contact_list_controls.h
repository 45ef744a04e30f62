#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <initializer_list>

#include "contacts/contact_list.h"

// The main window's controls the contact list works on, in a window of their own named as
// the main window, with the View menu's four filters ("all contacts" ticked).
struct ContactListControls {
    ContactListControls() {
        window.setObjectName(QStringLiteral("frmMain"));
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{&txtAddress, &lstContact, &Label1}) {
            layout->addWidget(w);
        }
        lstContact.setObjectName(QStringLiteral("lstContact"));
        for (QAction& filter : filters) {
            filter.setCheckable(true);
        }
        filters[0].setChecked(true);
    }

    contacts::ContactList::Widgets widgets() {
        contacts::ContactList::Widgets w;
        w.window = &window;
        w.lstContact = &lstContact;
        w.txtAddress = &txtAddress;
        w.Label1 = &Label1;
        w.filters = {&filters[0], &filters[1], &filters[2], &filters[3]};
        return w;
    }

    QWidget window;
    QLineEdit txtAddress;
    QListWidget lstContact;
    QLabel Label1;
    QAction filters[4];
};
