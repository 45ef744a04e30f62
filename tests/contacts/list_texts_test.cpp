// Updating the list's rows in place: whatever the change, the list ends up holding exactly
// the new texts, also when the texts it was last given no longer match it.
#include <gtest/gtest.h>
#include <QListWidget>

#include "contacts/list_texts.h"

namespace {

QStringList rowsOf(const QListWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.count(); ++i) {
        rows << list.item(i)->text();
    }
    return rows;
}

struct Change {
    const char* name;
    QStringList before;
    QStringList after;
};

TEST(ListTexts, EveryChangeLeavesExactlyTheNewRows) {
    const QStringList abcde{"A", "B", "C", "D", "E"};
    const Change changes[] = {
        {"unchanged", abcde, abcde},
        {"first moves to last", abcde, {"B", "C", "D", "E", "A"}},
        {"last moves to first", abcde, {"E", "A", "B", "C", "D"}},
        {"middle row moves down", abcde, {"A", "C", "D", "B", "E"}},
        {"moved and renamed", abcde, {"A", "C", "D", "B (nové zprávy)", "E"}},
        {"two rows swap", abcde, {"B", "A", "C", "D", "E"}},
        {"rows inserted", {"A", "E"}, abcde},
        {"rows removed", abcde, {"A", "E"}},
        {"emptied", abcde, {}},
        {"filled", {}, abcde},
        {"duplicates", {"A", "A", "B"}, {"A", "B", "A"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        QListWidget list;
        list.addItems(change.before);
        list.setCurrentRow(0);
        contacts::setListTexts(list, change.before, change.after);
        EXPECT_EQ(rowsOf(list), change.after);
        EXPECT_EQ(list.currentRow(), -1);
    }
}

TEST(ListTexts, PreviousTextsOfAnotherLengthAreIgnored) {
    // `previous` no longer describes the list, so the list's own rows are read.
    QListWidget list;
    list.addItems({"X", "Y"});
    contacts::setListTexts(list, {"A"}, {"A", "B", "C"});
    EXPECT_EQ(rowsOf(list), (QStringList{"A", "B", "C"}));
}

}  // namespace
