/*
 * Adds up what the values in a TIFF structure would take and refuses the structure when the sum
 * passes four times its size. `coversChain` follows up to four chained directories, and `covers`
 * descends from each into its subdirectories. Both draw on the one balance in `left_`, which is
 * never refilled, so values reached twice are paid for twice.
 */
#include "decoders/shared/TiffBudget.h"

#include "decoders/raw/tiff/Reader.h"

namespace Reassembly {
namespace {

/// Leaves room for a few counts that are merely damaged.
constexpr uint64_t kTimesTheSize = 4;

// As far as Exiv2 looks.
constexpr int kChainLength = 4;
constexpr int kDeepestDirectory = 2;
constexpr uint32_t kMostSubDirectories = 9;

bool pointsAtDirectories(tiff::Tag tag) {
    using tiff::Tag;
    return tag == Tag::SubIfds || tag == Tag::ExifIfd || tag == Tag::GpsIfd || tag == Tag::InteroperabilityIfd;
}

class Budget {
public:
    explicit Budget(ByteView structure)
        : bytes_(structure), reader_(structure), left_(kTimesTheSize * structure.size()) {}

    bool coversChain() {
        auto offset = reader_.firstOffset();
        for (int i = 0; i < kChainLength && offset.value_or(0) != 0; ++i) {
            const tiff::Directory directory = read(*offset);
            if (!covers(directory, 0)) return false;
            offset = directory.next;
        }
        return true;
    }

private:
    [[nodiscard]] tiff::Directory read(uint32_t offset) const {
        return reader_.directory(offset, tiff::Reader::kMaxEntries, UINT32_MAX);
    }

    bool covers(const tiff::Directory& directory, int depth) {
        for (const tiff::Entry& entry : directory.entries) {
            // Each entry costs something, so the walk itself stays within the budget.
            const uint64_t cost = 1 + bytes_.slice(entry.values.offset, entry.values.length).size();
            // With 10,000 bytes the budget is 40,000. Four entries that share the same 9,000 bytes
            // take 36,004 and leave 3,996, so a fifth is refused.
            if (cost > left_) return false;
            left_ -= cost;

            // Values at the deepest level are paid for, but its pointers are not followed, which
            // ends the descent even where directories refer to themselves.
            if (depth == kDeepestDirectory || !pointsAtDirectories(entry.tag)) continue;
            for (uint32_t i = 0; i < std::min(entry.count, kMostSubDirectories); ++i) {
                const auto offset = reader_.number(entry, i);
                if (offset && !covers(read(*offset), depth + 1)) return false;
            }
        }
        return true;
    }

    ByteView bytes_;
    tiff::Reader reader_;
    uint64_t left_;
};

}  // namespace

bool fitsTiffBudget(ByteView structure) {
    return Budget(structure).coversChain();
}

}  // namespace Reassembly
