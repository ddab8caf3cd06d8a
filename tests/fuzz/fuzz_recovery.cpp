// Collation, reassembly and size carving of a small card. The input is the card in sectors, the first of which is not
// scanned and begins with the options: a byte of flags, a byte for the size of the blocks, a byte for the number of
// ranges in the first window (0 for a single window), and the numbers of eight blocks that are not free.

#include "fuzz/common/Fuzzer.h"
#include "fuzz/common/Recovery.h"
#include "support/TempDir.h"
#include "utils/Arithmetic.h"

namespace Reassembly::test {
namespace {

constexpr size_t kSectorSize = 512;

/// The largest window holds 64 ranges, however short they are. Blocks of zeros in front of the card take up all but
/// `ranges` of them, and free space that runs on beyond the medium makes the engine choose that window.
void spreadOverWindows(Bytes& card, RecoveryOptions& options, int ranges) {
    constexpr int kRangesInWindow = 64;
    constexpr BlockNumber kFarAway = 1 << 20;
    const BlockNumber shift = 2 * (kRangesInWindow - ranges);

    io::BlockLayout free;
    for (BlockNumber block = 0; block < shift; block += 2) free.insert({block, block});
    for (const io::BlockRange& range : options.free) free.insert({range.first() + shift, range.last() + shift});
    free.insert({kFarAway, 2 * kFarAway});
    options.free = free;
    card.insert(card.begin(), shift * options.blockSize, 0);
}

}  // namespace

void fuzz(ByteView input) {
    Bytes card(input.from(kSectorSize).begin(), input.from(kSectorSize).end());
    if (card.empty()) return;

    RecoveryOptions options{.blockSize = static_cast<int32_t>(kSectorSize << input.u8(1) % 4),
                            .reassemble = (input.u8(0) & 1) == 0,
                            .ignoreZeroes = (input.u8(0) & 2) != 0};
    options.free.insert({0, ceilDiv<int64_t>(std::ssize(card), options.blockSize) - 1});
    for (const uint8_t taken : input.from(3, 8)) {
        if (taken != 0) options.free.subtract({taken, taken});
    }
    if (const int ranges = input.u8(2) % 8; ranges != 0) spreadOverWindows(card, options, ranges);

    const CurrentDirectory dataFolder(CORVANE_DATA_DIR);
    recover(card, options);
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* input, size_t size, size_t capacity, unsigned seed) {
    return mutatePieces(input, size, capacity, seed, kSectorSize);
}

}  // namespace Reassembly::test
