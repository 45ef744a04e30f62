#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "contacts/contact_record.h"

namespace contacts {

// Finds a gathered record by its handle. Gathering looks up every member of every group on
// each status event, so the index is a flat table of positions that keeps its storage from
// one gathering to the next, rather than a node-based map holding copies of the handles.
class HandleIndex {
  public:
    // Forgets every entry; room for about `expected` handles is kept or made.
    void reset(size_t expected);
    // The position in `records` of the record with `handle`, or -1 when there is none.
    qsizetype find(const contacts::ContactRecords& records, QStringView handle) const;
    // Remembers that `records[position]` holds its handle; the handle must not be there yet.
    void insert(const contacts::ContactRecords& records, size_t position);

  private:
    struct Slot {
        size_t hash = 0;
        std::uint32_t position = 0;  // position + 1; 0 is an empty slot
    };
    static size_t hashOf(QStringView handle);
    void grow(size_t capacity);

    std::vector<Slot> slots_;
    size_t used_ = 0;
};

}  // namespace contacts
