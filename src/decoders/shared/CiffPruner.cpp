#include "decoders/shared/CiffPruner.h"

namespace Reassembly {
namespace {

constexpr size_t kEntrySize = 10;
constexpr size_t kCountSize = 2;
constexpr size_t kTrailerSize = 4;

// A camera writes some fifty entries, three directories deep.
constexpr int kDeepestDirectory = 8;
constexpr size_t kMostEntries = 2048;

/// An entry's tag says where its value is, and of what type.
enum TagBits : uint16_t {
    kLocationMask = 0xC000,
    kInHeap = 0x0000,
    kInEntry = 0x4000,
    kTypeMask = 0x3800,
    kHeapType = 0x2800,
    kOtherHeapType = 0x3000,
};

class Pruner {
public:
    explicit Pruner(ByteOrder order) : order_(order) {}

    /// A heap is its values, a directory of them, and last that directory's offset. False when it has no sound one.
    bool pruneHeap(std::span<uint8_t> heap, int depth) {
        const ByteView view(heap);
        if (depth > kDeepestDirectory || view.size() < kTrailerSize) return false;
        const uint64_t directory = view.u32(view.size() - kTrailerSize, order_);
        const size_t count = view.u16(directory, order_);
        if (!view.has(directory, kCountSize + count * kEntrySize + kTrailerSize) || count > entriesLeft_) return false;

        entriesLeft_ -= count;
        for (size_t i = 0; i < count; ++i) {
            const auto entry = heap.subspan(directory + kCountSize + i * kEntrySize, kEntrySize);
            if (!pruneEntry(entry, heap.first(directory), depth)) blank(entry);
        }
        return true;
    }

private:
    bool pruneEntry(ByteView entry, std::span<uint8_t> values, int depth) {
        const uint16_t tag = entry.u16(0, order_);
        const bool isHeap = (tag & kTypeMask) == kHeapType || (tag & kTypeMask) == kOtherHeapType;
        if ((tag & kLocationMask) != kInHeap) return (tag & kLocationMask) == kInEntry && !isHeap;

        const uint32_t size = entry.u32(2, order_);
        const uint32_t offset = entry.u32(6, order_);
        if (!ByteView(values).has(offset, size)) return false;
        return !isHeap || pruneHeap(values.subspan(offset, size), depth + 1);
    }

    /// Leaves an entry of no meaning that holds its own value.
    void blank(std::span<uint8_t> entry) const {
        std::ranges::fill(entry, 0);
        entry[order_ == ByteOrder::Little ? 1 : 0] = kInEntry >> 8;
    }

    ByteOrder order_;
    size_t entriesLeft_ = kMostEntries;
};

}  // namespace

bool pruneCiffEntries(std::span<uint8_t> file) {
    const ByteView view(file);
    const ByteOrder order = view.matches(0, "II") ? ByteOrder::Little : ByteOrder::Big;
    const uint32_t headerSize = view.u32(2, order);
    return headerSize <= file.size() && Pruner(order).pruneHeap(file.subspan(headerSize), 0);
}

}  // namespace Reassembly
