#pragma once

#include <QString>
#include <vector>

#include "contacts/contact_record.h"

// Ordering and filtering of the contact list: a Czech-aware key from the first five
// characters of a name, and the view filter that groups contacts by status.
namespace contacts {

// The 64 characters of the sort alphabet, in order (no space, no "ň", no "ť").
extern const QString kSortAlphabet;

// Position 1..64 of each of the first five characters of `text` (lower-cased) in the
// alphabet, 0 for a character not in it, 1 (as ".") for a character past the end; combined
// as p1×10^8 + p2×10^6 + p3×10^4 + p4×10^2 + p5.
double ContactSortKey(const QString& text);

// The view filters of the View menu.
enum ContactFilter : int {
    kFilterAll = 1,
    kFilterOnline = 2,
    kFilterNewMessages = 3,
    kFilterBlocked = 4
};

// Sets each record's `SortKey` and sorts `AllContacts` by it (unless `skipSort`, which leaves
// both the order and the keys as they are; among equal keys the order is kept),
// copies each conversation's state onto its partner's record (the last match wins), marks
// as Hidden the records without unread messages when `newMessagesTicked`, and rebuilds
// `ShownContacts` from the passes of `filter`: online, then 2..6, then 0, then -1, then
// 106, then 108 (filters 1 and 3; 3 skips hidden records), online only (2), blocked only
// (4); any other filter shows nothing.
void OrderAndFilterContacts(contacts::ContactRecords& AllContacts,
                            contacts::ContactRecords& ShownContacts, bool skipSort,
                            bool newMessagesTicked, int filter,
                            const std::vector<contacts::ConversationMark>& conversations);

}  // namespace contacts
