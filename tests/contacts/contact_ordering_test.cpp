/*
 * Checks the contact sort key and the routine that sorts, marks and filters contact records. As
 * the tests expect, ContactSortKey reads the first five characters of a text as one number, with
 * two decimal digits per character giving its position in kSortAlphabet, and pads short texts with
 * the position of ".". OrderAndFilterContacts takes the full record list, a shown list to refill,
 * a skip-sort flag, the new-messages tick, a filter number and conversation marks. The tests check
 * the order of both lists, the stored keys, each record's conversation state and hidden flag, and
 * which records each filter lets through.
 */
#include "contacts/contact_ordering.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

namespace contacts {
namespace {

// The leading place is 01, so the key reads as 101010101 once its leading zero is dropped.
constexpr double kAllDots = 101010101;  // five times position 1 (".")

// Only text, handle and status are set. The default status 1 is the one the online filter passes
// in FilterTest.
contacts::ContactRecord record(const QString& text, const QString& handle, qint32 status = 1) {
    contacts::ContactRecord r;
    r.Text = text;
    r.Handle = handle;
    r.Status = status;
    return r;
}

// Collects the handles in list order, so a whole ordering can be compared with one EXPECT_EQ.
QStringList handlesOf(const contacts::ContactRecords& records) {
    QStringList handles;
    for (const contacts::ContactRecord& r : records) {
        handles << r.Handle;
    }
    return handles;
}

TEST(ContactSortKeyTest, ExactValues) {
    struct Case {
        QString text;
        double key;
    };
    // Positions are written left to right as two digits each. "a" is 26 followed by four padding
    // 01s, giving 2601010101. A character missing from the alphabet gives 00, so a leading one
    // shortens the number: "ňa" is 00 26 01 01 01, which reads as 26010101.
    const Case cases[] = {
        {"", kAllDots},
        {".", kAllDots},
        {"a", 2601010101},        // "a" is 26th: 15 punctuation marks, 10 digits
        {"Žofie", 6446363933},    // ž 64, o 46, f 36, i 39, e 33
        {"Čestmír", 3033525444},  // only five characters count
        {"12 opic", 1718004648},  // digits 17 and 18, the space 0
        {"ňa", 26010101},
        {QString::fromUtf16(u"e\u0301"), 3300010101},  // a combining mark is not listed
        {QString::fromUtf16(u"\U0001F600a"), 260101},  // both surrogates give 0
        {QString::fromUtf16(u"\xD800"), 1010101},      // a lone surrogate too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContactSortKey(c.text), c.key) << c.text.toStdString();
    }
    // With 64 entries, every listed position from 1 to 64 fits in two digits, and Ž at 64 is the
    // last.
    EXPECT_EQ(kSortAlphabet.size(), 64);
}

TEST(ContactSortKeyTest, RelativeOrder) {
    struct Case {
        QString lower;
        QString higher;
    };
    // Keys compare as numbers. In "abc x" the space counts 00 at the fourth place, below d's
    // position, so it sorts before "abcd" even though x would follow d.
    const Case cases[] = {
        // Characters outside the alphabet sort before all of it.
        {"ňa", "."},
        {"ťa", "."},
        {" a", "."},
        {".", "0"},
        {"0", "a"},
        {"abc x", "abcd"},
        // Each accented letter follows every word with its plain letter.
        {"Cyril", "Čestmír"},
        {"Dušan", "Ďábel"},
        {"Ryšavý", "Řehoř"},
        {"Svatopluk", "Šimon"},
        {"Zuzana", "Žofie"},
        {"az", "á"},
        // "ch" is a c followed by an h, not a letter after h.
        {"chata", "cirkus"},
        {"chata", "hrad"},
    };
    for (const Case& c : cases) {
        EXPECT_LT(ContactSortKey(c.lower), ContactSortKey(c.higher))
            << c.lower.toStdString() << " < " << c.higher.toStdString();
    }

    // Texts with equal first five positions share a key: case is folded, a trailing "." matches
    // the padding, and characters after the fifth are dropped.
    const Case equal[] = {
        {"ŽOFIE", "žofie"},
        {"ab", "ab."},
        {"Novák Jan", "Novák Petr"},
    };
    for (const Case& c : equal) {
        EXPECT_EQ(ContactSortKey(c.lower), ContactSortKey(c.higher))
            << c.lower.toStdString() << " == " << c.higher.toStdString();
    }
}

TEST(OrderAndFilterContactsTest, SortsCzechNames) {
    const QStringList names = {
        "Adam",  "Čestmír", "Cyril", "Dana",   "Ďáblík", "Eliška",  "Řehoř",  "Radek",
        "Šárka", "Sára",    "Žofie", "Zuzana", "ňouma",  "12 opic", ".tečka",
    };
    contacts::ContactRecords all;
    for (const QString& name : names) {
        all.push_back(record(name, name));
    }
    contacts::ContactRecords shown;
    // Nothing is skipped or ticked and no conversations are given, so every record is copied to
    // shown.
    OrderAndFilterContacts(all, shown, false, false, kFilterAll, {});

    // "ňouma" leads because ň is unlisted and scores 00. ".tečka" and "12 opic" come next because
    // punctuation and digits precede the letters.
    const QStringList expected = {
        "ňouma",  ".tečka", "12 opic", "Adam", "Cyril", "Čestmír", "Dana",  "Ďáblík",
        "Eliška", "Radek",  "Řehoř",   "Sára", "Šárka", "Zuzana",  "Žofie",
    };
    EXPECT_EQ(handlesOf(all), expected);
    EXPECT_EQ(handlesOf(shown), expected);
    // The key each record was sorted by is also written back into it in `all`.
    for (const contacts::ContactRecord& r : all) {
        EXPECT_EQ(r.SortKey, ContactSortKey(r.Text)) << r.Handle.toStdString();
    }
}

// Enough equal keys among others that an unstable sort would reorder them.
TEST(OrderAndFilterContactsTest, EqualKeysKeepInputOrder) {
    contacts::ContactRecords all;
    QStringList expectedNovak;
    const QStringList others = {"Zita", "Adam", "Marek", "Bára", "Ota"};
    // Sixty Novák records are interleaved with others. Their sixth character and trailing number
    // vary, but the first five positions do not, so only a stable sort keeps novak00 to novak59 in
    // input order.
    for (int i = 0; i < 60; ++i) {
        const QString handle = QStringLiteral("novak%1").arg(i, 2, 10, QChar('0'));
        // Same first five sort positions: "novák" in any case, then any first name.
        const QString text =
            (i % 2 ? QStringLiteral("Novák ") : QStringLiteral("NOVÁK_")) + QString::number(59 - i);
        all.push_back(record(text, handle));
        expectedNovak << handle;
        all.push_back(record(others[i % others.size()], QStringLiteral("other%1").arg(i)));
    }
    contacts::ContactRecords shown;
    OrderAndFilterContacts(all, shown, false, false, kFilterAll, {});

    QStringList novak;
    for (const QString& handle : handlesOf(all)) {
        if (handle.startsWith("novak")) {
            novak << handle;
        }
    }
    EXPECT_EQ(novak, expectedNovak);
    // Apart from stability, the whole list must also be in ascending key order.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const auto& a, const auto& b) { return a.SortKey < b.SortKey; }));
}

// One contact per status, given out of alphabetical order; the conversations mark some of
// them unread (1) or read (2).
class FilterTest : public ::testing::Test {
  protected:
    // The records are in an order the sort has to change. Their statuses mix plain numbers with
    // the three named constants, so the filters' pass rules are probed.
    contacts::ContactRecords contacts() const {
        return {
            record("Zdeněk", "zdenek", 1),
            record("Adéla", "adela", 1),
            record("Cecílie", "cecilie", 2),
            record("Bohdan", "bohdan", 6),
            record("Lída", "lida", 0),
            record("Dita", "dita", 0),
            record("Emil", "emil", -1),
            record("Filip", "filip", contacts::kStatusNoInformation),
            record("Gita", "gita", contacts::kStatusAwaitsAuthorisation),
            record("Hugo", "hugo", contacts::kStatusBlocked),
            record("Ivan", "ivan", 7),
            record("Jitka", "jitka", 100),
            record("Karel", "karel", 109),
        };
    }
    // Each mark pairs a handle with a state. A mark with no matching record, such as "nobody",
    // changes nothing.
    const std::vector<contacts::ConversationMark>
        conversations =
            {
                {"zdenek", 1}, {"bohdan", 1}, {"cecilie", 2}, {"dita", 2},
                {"dita", 1},                 // the last conversation wins: unread
                {"lida", 1},   {"lida", 2},  // read
                {"filip", 1},  {"gita", 1},   {"hugo", 1},    {"ivan", 1},
                {"jitka", 1},  {"karel", 1},  {"ADELA", 1},  // handles compare exactly
                {"nobody", 1},
            };
};

TEST_F(FilterTest, PassesPerFilter) {
    // The expected order groups records by status: 1, then 6, 2, 0, -1, no information and
    // awaiting authorisation, with names sorted inside a group. The blocked record and statuses 7,
    // 100 and 109 are left out.
    const QStringList everyGroup = {"adela", "zdenek", "bohdan", "cecilie", "dita",
                                    "lida",  "emil",   "filip",  "gita"};
    struct Case {
        int filter;
        bool newMessagesTicked;
        bool skipSort;
        QStringList expected;
    };
    // With the tick, only records whose last mark is 1 pass the new-messages filter. Filter
    // numbers 0 and 5 pass nothing. With skipSort the same records pass, in input order.
    const Case cases[] = {
        {kFilterAll, false, false, everyGroup},
        {kFilterAll, true, false, everyGroup},  // hidden records are still shown
        {kFilterNewMessages, true, false, {"zdenek", "bohdan", "dita", "filip", "gita"}},
        {kFilterNewMessages, false, false, everyGroup},  // nothing is hidden
        {kFilterOnline, false, false, {"adela", "zdenek"}},
        {kFilterOnline, true, false, {"adela", "zdenek"}},
        {kFilterBlocked, true, false, {"hugo"}},
        {0, false, false, {}},
        {5, false, false, {}},
        {kFilterAll,
         false,
         true,
         {"zdenek", "adela", "cecilie", "bohdan", "lida", "dita", "emil", "filip", "gita"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " ticked "
                                        << c.newMessagesTicked << " skipSort " << c.skipSort);
        contacts::ContactRecords all = contacts();
        // shown starts with a stale record, so each case also proves the list is cleared before it
        // is filled.
        contacts::ContactRecords shown = {record("stale", "stale")};
        OrderAndFilterContacts(all, shown, c.skipSort, c.newMessagesTicked, c.filter,
                               conversations);
        EXPECT_EQ(handlesOf(shown), c.expected);
        if (c.skipSort) {  // neither the order nor the keys are touched
            EXPECT_EQ(handlesOf(all), handlesOf(contacts()));
            EXPECT_TRUE(
                std::all_of(all.begin(), all.end(), [](const auto& r) { return r.SortKey == 0; }));
        }
    }
}

TEST_F(FilterTest, MarksRecordsAndCopiesThem) {
    contacts::ContactRecords all = contacts();
    all[1].ConversationState = 2;  // Adéla has no conversation: her state stays
    contacts::ContactRecords shown;
    // The tick is on with kFilterAll, so records are marked hidden but all of them still reach
    // shown.
    OrderAndFilterContacts(all, shown, false, true, kFilterAll, conversations);

    struct Expected {
        QString handle;
        qint32 state;
        bool hidden;
    };
    // A record is hidden unless its state ends as 1. Adéla keeps her preset 2, lida's last mark is
    // 2, and emil has no mark and stays at 0. Records kFilterAll leaves out, such as hugo and
    // ivan, are still marked.
    const Expected expected[] = {
        {"adela", 2, true}, {"zdenek", 1, false}, {"cecilie", 2, true}, {"dita", 1, false},
        {"lida", 2, true},  {"emil", 0, true},    {"hugo", 1, false},   {"ivan", 1, false},
    };
    for (const Expected& e : expected) {
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](const auto& r) { return r.Handle == e.handle; });
        ASSERT_NE(found, all.end()) << e.handle.toStdString();
        EXPECT_EQ(found->ConversationState, e.state) << e.handle.toStdString();
        EXPECT_EQ(found->Hidden, e.hidden) << e.handle.toStdString();
    }

    // The shown copy carries the record's fields but is never hidden itself.
    ASSERT_FALSE(shown.empty());
    // adela is first because her status group sorts first and she precedes zdenek within it.
    const contacts::ContactRecord& adela = shown.front();
    EXPECT_EQ(adela.Handle, "adela");
    EXPECT_EQ(adela.Text, "Adéla");
    EXPECT_EQ(adela.Status, 1);
    EXPECT_EQ(adela.ConversationState, 2);
    EXPECT_EQ(adela.SortKey, ContactSortKey(adela.Text));
    EXPECT_FALSE(adela.Hidden);
}

TEST(OrderAndFilterContactsTest, EmptyInput) {
    contacts::ContactRecords all;
    contacts::ContactRecords shown = {record("stale", "stale")};
    // Even with the tick, a filter and a mark for an unknown handle, an empty list leaves shown
    // empty.
    OrderAndFilterContacts(all, shown, false, true, kFilterNewMessages, {{"x", 1}});
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace contacts
