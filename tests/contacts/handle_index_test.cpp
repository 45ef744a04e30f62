// The handle index finds each gathered record, grows past the size it was reset for, and
// forgets everything on reset.
#include <gtest/gtest.h>

#include "contacts/handle_index.h"

namespace {

// Record i gets the handle "uzivatel.i", so all handles are distinct and differ only in their
// number.
contacts::ContactRecords recordsWithHandles(int count) {
    contacts::ContactRecords records;
    for (int i = 0; i < count; ++i) {
        contacts::ContactRecord record;
        record.Handle = QStringLiteral("uzivatel.%1").arg(i);
        records.push_back(record);
    }
    return records;
}

TEST(HandleIndex, FindsEveryRecordAfterGrowingPastItsExpectedSize) {
    const contacts::ContactRecords records = recordsWithHandles(1000);
    contacts::HandleIndex index;
    // The index is reset for 10 entries and then given 1000, so it must grow. The find before each
    // insert must miss, proving no handle is found early.
    index.reset(10);
    for (size_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(index.find(records, records[i].Handle), -1);
        index.insert(records, i);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(index.find(records, records[i].Handle), static_cast<qsizetype>(i));
    }
    EXPECT_EQ(index.find(records, QStringLiteral("uzivatel.1000")), -1);
    EXPECT_EQ(index.find(records, QStringLiteral("Uzivatel.1")), -1);  // handles are exact
    EXPECT_EQ(index.find(records, QString()), -1);
}

TEST(HandleIndex, ResetForgetsEveryEntry) {
    const contacts::ContactRecords records = recordsWithHandles(3);
    contacts::HandleIndex index;
    EXPECT_EQ(index.find(records, records[0].Handle), -1);  // never reset
    index.reset(3);
    index.insert(records, 0);
    // A second reset with the same size still drops the entry inserted before it.
    index.reset(3);
    EXPECT_EQ(index.find(records, records[0].Handle), -1);
}

}  // namespace
