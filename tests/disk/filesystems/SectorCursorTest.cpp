/*
 * Checks that a cursor hands out sectors in a layout's order, that an unreadable sector costs only
 * itself, that layouts reaching past the medium are cut, and that free ranges can be read from a
 * bitmap through such a cursor. The tests build their bytes in memory and read them through a
 * window of four sectors. Where order matters, the sectors are filled with their own number, so a
 * wrong one shows in the values read.
 */
#include "disk/filesystems/SectorCursor.h"

#include <gtest/gtest.h>

#include "disk/filesystems/AllocationBitmap.h"
#include "support/DiagnosticCapture.h"
#include "support/MemoryMedium.h"

namespace Reassembly {
namespace {

using namespace test;

constexpr int64_t kSector = 512;

/// An opened window of four sectors.
struct Partition {
    explicit Partition(const Bytes& bytes, MemoryDevice::Fault fault = {}) : stream(bytes, std::move(fault)) {
        window.open(u"");
    }

    // The window is constructed on the stream, so the stream must stay declared above it.
    DiagnosticCapture quiet;
    MemoryStream stream;
    io::MediaStream window{{.memoryLimit = 4 * kSector, .chunkSize = 4 * kSector}, stream};
};

Bytes numberedSectors(int count) {
    Bytes bytes;
    for (int sector = 0; sector < count; ++sector) append(bytes, Bytes(kSector, sector));
    return bytes;
}

/// The number found in each sector, or -1.
std::vector<int> readToEnd(SectorCursor cursor) {
    std::vector<int> numbers;
    while (!cursor.atEnd()) {
        const ByteView sector = cursor.next();
        numbers.push_back(sector.empty() ? -1 : sector.u8(kSector - 1));
    }
    return numbers;
}

TEST(SectorCursor, ReadsInTheLayoutsOrderThroughASmallWindow) {
    Partition partition(numberedSectors(30));
    SectorCursor cursor(partition.window, io::FileLayout{{20, 25}, {3, 3}, {10, 11}});
    EXPECT_EQ(readToEnd(cursor), (std::vector{20, 21, 22, 23, 24, 25, 3, 10, 11}));

    // Positions count along the layout, so 5 is sector 25. The 1025 bytes take all of 25 and 3 and
    // one byte of 10. A sector once begun is used up, which leaves the cursor at 11.
    cursor.seek(5);
    Bytes across(2 * kSector + 1);
    ASSERT_TRUE(cursor.read(across));
    EXPECT_EQ((Bytes{across[0], across[kSector], across.back()}), (Bytes{25, 3, 10}));
    EXPECT_EQ(cursor.sector(), 11);
    EXPECT_FALSE(cursor.read(across));
    EXPECT_TRUE(cursor.atEnd());
}

TEST(SectorCursor, LosesOnlyTheSectorThatCannotBeRead) {
    // Fails any request that covers byte 1024, even one for sectors 0 to 3 together. Sectors 0, 1
    // and 3 must arrive all the same.
    Partition partition(numberedSectors(8), [](int64_t offset, int64_t length) {
        const bool touchesBad = offset <= 2 * kSector && offset + length > 2 * kSector;
        return touchesBad ? std::optional(MemoryDevice::ReadResult{.error = 5}) : std::nullopt;
    });
    EXPECT_EQ(readToEnd({partition.window, io::BlockRange(0, 7)}), (std::vector{0, 1, -1, 3, 4, 5, 6, 7}));
}

TEST(SectorCursor, NeverHasMoreSectorsThanTheMedium) {
    Partition partition(numberedSectors(10));
    // The medium holds sectors 0 to 9. The run from 8 gives two sectors and ends the layout, a
    // negative run ends it too, and 1000 runs of seven sectors stop at ten in all.
    const std::pair<io::FileLayout, int64_t> kCases[] = {
        {{{8, INT64_MAX}, {0, 1}}, 2},
        {{{0, 1}, {-2, -2}, {4, 5}}, 2},
        {{{INT64_MAX, INT64_MAX}}, 0},
        {io::FileLayout(1000, {0, 6}), 10},
    };
    for (const auto& [layout, size] : kCases) {
        const SectorCursor cursor(partition.window, layout);
        EXPECT_EQ(cursor.size(), size);
        EXPECT_TRUE(cursor.isCutShort());
    }
}

TEST(AllocationBitmap, GivesTheRunsOfClearBitsInEitherOrder) {
    // A clear bit means free. The 0x00 and 0x01 lie on either side of the sector border: with the
    // highest bit first they join into 4088 to 4102, with the lowest first bit 4096 is set and
    // splits them.
    Bytes bitmap(2 * kSector, 0xFF);
    bitmap[0] = 0xF0;
    put(bitmap, kSector - 1, Bytes{0x00, 0x01});
    bitmap.back() = 0x00;
    Partition partition(bitmap);
    const SectorCursor both(partition.window, io::BlockRange(0, 1));

    EXPECT_EQ(readFreeRanges(both, 8190, BitOrder::LeastSignificantFirst),
              (io::BlockLayout{{0, 3}, {4088, 4095}, {4097, 4103}, {8184, 8189}}));
    EXPECT_EQ(readFreeRanges(both, 9000, BitOrder::MostSignificantFirst),
              (io::BlockLayout{{4, 7}, {4088, 4102}, {8184, 8191}}));
    // The third sector is not on the medium, and a bitmap cut short gives no result instead of a
    // partial one.
    EXPECT_EQ(readFreeRanges({partition.window, io::BlockRange(0, 2)}, 9000, BitOrder::MostSignificantFirst),
              std::nullopt);
}

}  // namespace
}  // namespace Reassembly
