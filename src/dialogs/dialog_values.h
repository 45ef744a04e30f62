#pragma once

#include <QString>
#include <QtGlobal>

namespace dialogs {

// What the text-entry, find and search-result dialogs hand back to their callers. One set
// for the whole program, owned by the main window: the caller fills the inputs, shows the
// dialog modally and reads the outputs after it closes.
struct DialogValues {
    qint32 EnterResult = 0;       // 1 confirmed with OK, 0 cancelled or closed
    QString EnterText;            // in: what frmEnter shows; out: the confirmed text
    QString FindText;             // in and out: frmFind's search text
    qint32 FindDirection = 1;     // 1 down, -1 up
    qint32 ChosenFoundIndex = 0;  // the search result chosen, from 1; 0 for none
};

}  // namespace dialogs
