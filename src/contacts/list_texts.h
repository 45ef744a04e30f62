#pragma once

#include <QStringList>
#include <QtGlobal>

class QListWidget;

namespace contacts {

// The client's words for an online status as the program says them: the client's Czech
// words for "away", "Neprítomný" in any case, become "Nepřítomný".
QString spokenStatusWords(const QString& clientWords);

// The words for the special codes 106, 108 and 110, with their trailing space; empty for
// any other code.
QString specialStatusText(qint32 status);

// Gives `list` the rows `texts`, touching only the rows that differ: a status event moves
// one contact, and rebuilding thousands of items for it would be slow. `previous` is what
// the list was last given; while its length still matches the list it is read instead of
// the items, whose texts are costly to fetch. The list is left without a current row, as
// after clearing it.
void setListTexts(QListWidget& list, const QStringList& previous, const QStringList& texts);

}  // namespace contacts
