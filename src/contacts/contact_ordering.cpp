#include "contacts/contact_ordering.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace contacts {

namespace {

constexpr std::u16string_view kAlphabetUnits =
    u".,;!/?@#$%^&*()0123456789aábcčdďeéěfghiíjklmnoópqrřsštuúůvwxyýzž";
static_assert(kAlphabetUnits.size() == 64);

constexpr int kKeyLength = 5;
constexpr std::int64_t kPastEndPosition = 1;  // a missing character sorts as "."

// Every alphabet character lies below U+0180 (the last one is "ž", U+017E), so a table of
// that size maps a UTF-16 unit to its position; units past it are not in the alphabet.
constexpr char16_t kTableSize = 0x180;

constexpr std::array<std::uint8_t, kTableSize> makePositionTable() {
    std::array<std::uint8_t, kTableSize> table{};
    for (std::size_t i = 0; i < kAlphabetUnits.size(); ++i) {
        table[kAlphabetUnits[i]] = static_cast<std::uint8_t>(i + 1);
    }
    return table;
}

constexpr std::array<std::uint8_t, kTableSize> kPositions = makePositionTable();

std::int64_t alphabetPosition(char16_t unit) {
    return unit < kTableSize ? kPositions[unit] : 0;
}

// Which pass of the grouped filters (1 and 3) admits `status`, or -1 for none.
int groupedPass(qint32 status) {
    switch (status) {
        case 1:
            return 0;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return 1;
        case 0:
            return 2;
        case -1:
            return 3;
        case contacts::kStatusNoInformation:
            return 4;
        case contacts::kStatusAwaitsAuthorisation:
            return 5;
        default:
            return -1;
    }
}
constexpr std::size_t kGroupedPassCount = 6;

contacts::ContactRecord shownCopy(const contacts::ContactRecord& record) {
    contacts::ContactRecord copy = record;
    copy.Hidden = false;
    return copy;
}

// Sorts the keys with their positions packed into one integer and moves each record once:
// the records are large, and the list is sorted again on every status event. Keys stay
// below 2^33 (five positions of at most 64 in base 100) and positions below 2^31, so one
// 64-bit number orders by key, then by position, which keeps ties in their order.
void sortByKey(contacts::ContactRecords& records) {
    constexpr int kPositionBits = 31;
    Q_ASSERT(records.size() < (size_t{1} << kPositionBits));
    std::vector<std::uint64_t> order;
    order.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].SortKey = ContactSortKey(records[i].Text);
        order.push_back((static_cast<std::uint64_t>(records[i].SortKey) << kPositionBits) | i);
    }
    std::sort(order.begin(), order.end());
    contacts::ContactRecords sorted;
    sorted.reserve(records.size());
    constexpr std::uint64_t kPositionMask = (std::uint64_t{1} << kPositionBits) - 1;
    for (const std::uint64_t entry : order) {
        sorted.push_back(std::move(records[entry & kPositionMask]));
    }
    records = std::move(sorted);
}

void markNewMessages(contacts::ContactRecords& records, bool newMessagesTicked,
                     const std::vector<contacts::ConversationMark>& conversations) {
    QHash<QString, qint32> lastState;
    lastState.reserve(static_cast<qsizetype>(conversations.size()));
    for (const contacts::ConversationMark& mark : conversations) {
        lastState.insert(mark.handle, mark.state);  // a later conversation overrides
    }
    for (contacts::ContactRecord& record : records) {
        const auto found = lastState.constFind(record.Handle);
        if (found != lastState.cend()) {
            record.ConversationState = found.value();
        }
        record.Hidden = newMessagesTicked && record.ConversationState != 1;
    }
}

// Filters 1 and 3: the records in the six status groups, group by group, each in order.
void appendGrouped(const contacts::ContactRecords& records, bool skipHidden,
                   contacts::ContactRecords& shown) {
    std::vector<std::int8_t> passes(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const bool skipped = skipHidden && records[i].Hidden;
        passes[i] = static_cast<std::int8_t>(skipped ? -1 : groupedPass(records[i].Status));
    }
    for (std::int8_t pass = 0; pass < static_cast<std::int8_t>(kGroupedPassCount); ++pass) {
        for (size_t i = 0; i < records.size(); ++i) {
            if (passes[i] == pass) {
                shown.push_back(shownCopy(records[i]));
            }
        }
    }
}

void appendWithStatus(const contacts::ContactRecords& records, qint32 status,
                      contacts::ContactRecords& shown) {
    for (const contacts::ContactRecord& record : records) {
        if (record.Status == status) {
            shown.push_back(shownCopy(record));
        }
    }
}

}  // namespace

const QString kSortAlphabet =
    QString::fromUtf16(kAlphabetUnits.data(), static_cast<qsizetype>(kAlphabetUnits.size()));

double ContactSortKey(const QString& text) {
    // Lower-casing maps each character on its own, so the prefix is enough for the key.
    // Most names need no allocation: a character that lower-cases on its own is looked up
    // directly; only surrogates and characters that grow (İ) take the full path.
    const qsizetype length = std::min<qsizetype>(text.size(), kKeyLength);
    bool simple = true;
    for (qsizetype k = 0; k < length && simple; ++k) {
        const QChar ch = text.at(k);
        simple = !ch.isSurrogate() && ch.unicode() != 0x0130;
    }
    if (simple) {
        std::int64_t key = 0;
        for (int k = 0; k < kKeyLength; ++k) {
            const std::int64_t position =
                k < length ? alphabetPosition(text.at(k).toLower().unicode()) : kPastEndPosition;
            key = key * 100 + position;
        }
        return static_cast<double>(key);
    }
    const QString lower = text.left(kKeyLength).toLower();
    std::int64_t key = 0;
    for (int k = 0; k < kKeyLength; ++k) {
        const std::int64_t position =
            k < lower.size() ? alphabetPosition(lower.at(k).unicode()) : kPastEndPosition;
        key = key * 100 + position;
    }
    return static_cast<double>(key);
}

void OrderAndFilterContacts(contacts::ContactRecords& AllContacts,
                            contacts::ContactRecords& ShownContacts, bool skipSort,
                            bool newMessagesTicked, int filter,
                            const std::vector<contacts::ConversationMark>& conversations) {
    if (!skipSort) {
        sortByKey(AllContacts);
    }
    markNewMessages(AllContacts, newMessagesTicked, conversations);

    ShownContacts.clear();
    ShownContacts.reserve(AllContacts.size());
    switch (filter) {
        case kFilterAll:
            appendGrouped(AllContacts, false, ShownContacts);
            break;
        case kFilterNewMessages:
            appendGrouped(AllContacts, true, ShownContacts);
            break;
        case kFilterOnline:
            appendWithStatus(AllContacts, 1, ShownContacts);
            break;
        case kFilterBlocked:
            appendWithStatus(AllContacts, contacts::kStatusBlocked, ShownContacts);
            break;
        default:
            break;  // an unknown filter shows nothing
    }
}

}  // namespace contacts
