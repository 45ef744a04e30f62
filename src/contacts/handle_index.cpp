/*
 * Maps each handle to its record's position in a ContactRecords vector through an open-addressing
 * table with linear probing. Each slot holds the handle's full hash and position + 1, never a copy
 * of the handle, so find checks the stored hash first and reads the record's Handle only on a hash
 * match. The caller runs reset before a gathering, then find before each insert, so each handle is
 * added at most once. Slots refer to records only by position, so the vector must keep its order
 * and length while the index is in use.
 */
#include "contacts/handle_index.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace contacts {

namespace {

// Keeps the table at most half full, so probe runs stay short.
size_t capacityFor(size_t entries) {
    // Starts at 16 and doubles. For 20 entries, 40 slots are needed, so 16 → 32 → 64. The result
    // is always a power of two, so find and insert can wrap with a mask.
    size_t capacity = 16;
    while (capacity < entries * 2) {
        capacity *= 2;
    }
    return capacity;
}

}  // namespace

size_t HandleIndex::hashOf(QStringView handle) {
    // Hashes the UTF-16 code units in place, without building a copy of the string.
    return std::hash<std::u16string_view>{}(std::u16string_view(
        reinterpret_cast<const char16_t*>(handle.utf16()), static_cast<size_t>(handle.size())));
}

void HandleIndex::reset(size_t expected) {
    const size_t capacity = capacityFor(expected);
    // A larger table is only cleared, never shrunk, so its storage carries over to the next
    // gathering.
    if (slots_.size() < capacity) {
        slots_.assign(capacity, Slot{});
    } else {
        std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    used_ = 0;
}

qsizetype HandleIndex::find(const contacts::ContactRecords& records, QStringView handle) const {
    if (slots_.empty()) {
        return -1;
    }
    const size_t hash = hashOf(handle);
    const size_t mask = slots_.size() - 1;
    // Insert keeps at least half the slots empty, so the probe always reaches an empty slot and
    // ends.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.position == 0) {
            return -1;
        }
        if (slot.hash == hash && records[slot.position - 1].Handle == handle) {
            return static_cast<qsizetype>(slot.position - 1);
        }
    }
}

void HandleIndex::insert(const contacts::ContactRecords& records, size_t position) {
    // Also covers a table that was never reset, where the size is 0. With 16 slots and 8 used, (9)
    // * 2 = 18 > 16, so the table grows to capacityFor(9) = 32.
    if ((used_ + 1) * 2 > slots_.size()) {
        grow(capacityFor(used_ + 1));
    }
    const size_t hash = hashOf(records[position].Handle);
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].position != 0) {
        i = (i + 1) & mask;
    }
    slots_[i] = Slot{hash, static_cast<std::uint32_t>(position + 1)};
    ++used_;
}

// Swaps a fresh, empty vector in and re-probes each old entry with its stored hash, so no handle
// is hashed again.
void HandleIndex::grow(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.position != 0) {
            size_t i = slot.hash & mask;
            while (slots_[i].position != 0) {
                i = (i + 1) & mask;
            }
            slots_[i] = slot;
        }
    }
}

}  // namespace contacts
