#pragma once

#include <QStringList>

class QListWidget;

namespace contacts {

// Gives `list` the rows `texts`, touching only the rows that differ: a status event moves
// one contact, and rebuilding thousands of items for it would be slow. `previous` is what
// the list was last given; while its length still matches the list it is read instead of
// the items, whose texts are costly to fetch. The list is left without a current row, as
// after clearing it.
void setListTexts(QListWidget& list, const QStringList& previous, const QStringList& texts);

}  // namespace contacts
