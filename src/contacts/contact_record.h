#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace contacts {

// One gathered contact, as the contact list shows it.
struct ContactRecord {
    QString Text;    // the name shown: display name, else full name, else handle
    QString Handle;  // the client's name for the user; ties the record to the user
    // The client's online status (1 online, 0 offline, -1 unknown, 2..6 away and the like),
    // or 106 does not share information, 108 waits for authorisation, 110 blocked.
    qint32 Status = 0;
    double SortKey = 0;
    qint32 ConversationState = 0;  // 0 no conversation, 1 unread messages, 2 read
    bool Hidden = false;           // left out of the view of contacts with new messages
};

using ContactRecords = std::vector<ContactRecord>;

// Status codes the contact list gives contacts in the client's special groups.
inline constexpr qint32 kStatusNoInformation = 106;
inline constexpr qint32 kStatusAwaitsAuthorisation = 108;
inline constexpr qint32 kStatusBlocked = 110;

// The state of one open conversation, as the contact list reads it.
struct ConversationMark {
    QString handle;  // the partner
    qint32 state = 0;
};

}  // namespace contacts
