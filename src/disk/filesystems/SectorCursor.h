#pragma once

#include <span>
#include <vector>

#include "disk/partitions/PartitionEntry.h"
#include "io/FileLayout.h"
#include "io/MediaStream.h"
#include "utils/ByteView.h"

namespace Reassembly {

/// How many sectors the medium has from the window's sector 0 on; a last one that is cut short counts. This is the
/// bound for every count that a file table gives. The window has been opened.
[[nodiscard]] int64_t sectorsOnMedium(const io::MediaStream& window);

/// How many of a volume's `blocks`, the first of which begins at `firstSector`, begin on the medium.
[[nodiscard]] int64_t blocksOnMedium(const io::MediaStream& window, int64_t blocks, int32_t blockSize,
                                     BlockNumber firstSector = 0);

/// The sectors of some blocks, where block 0 begins at `firstSector`. The caller knows that their numbers fit.
[[nodiscard]] io::FileLayout toSectors(const io::FileLayout& blocks, int32_t blockSize, BlockNumber firstSector = 0);

/// Reads the 512-byte sectors of a layout in the layout's order, and slides the window along as it goes.
///
/// Borrows the window, which has been opened and counts sectors. The cursor maps what it needs by itself, and others
/// may map the window between two reads. An unreadable sector costs only itself, not its neighbours.
class SectorCursor {
public:
    /// The ranges are cut off where the medium ends, and so are those after the first that was cut: whatever a
    /// damaged table claims, the cursor has no more sectors than the medium.
    SectorCursor(io::MediaStream& window, const io::FileLayout& sectors);
    SectorCursor(io::MediaStream& window, const io::BlockRange& sectors)
        : SectorCursor(window, io::FileLayout{sectors}) {}

    /// True when the layout had more than the medium holds.
    [[nodiscard]] bool isCutShort() const { return isCutShort_; }

    /// The number of sectors in all, and the number before the cursor.
    [[nodiscard]] int64_t size() const { return size_; }
    [[nodiscard]] int64_t position() const { return position_; }
    [[nodiscard]] bool atEnd() const { return position_ == size_; }
    /// Moves to a position, forward or back, but no further than the end. Reads nothing.
    void seek(int64_t position);

    /// The number of the sector that is read next; `kNoBlock` at the end.
    [[nodiscard]] BlockNumber sector() const { return rangeAhead().isValid() ? rangeAhead().first() : kNoBlock; }

    /// The next sector, valid until the window moves. Empty at the end, and for a sector that cannot be read; the
    /// cursor passes that one all the same.
    ByteView next();

    /// Fills `buffer` from the next sectors, across the ends of ranges. False when one of them is missing; the cursor
    /// passes them all either way.
    [[nodiscard]] bool read(std::span<uint8_t> buffer);

private:
    struct Stretch {
        int64_t position;  ///< Of its first sector.
        io::BlockRange sectors;
    };

    [[nodiscard]] io::BlockRange rangeAhead() const;
    void load(const io::BlockRange& ahead);

    io::MediaStream& window_;
    std::vector<Stretch> stretches_;
    int64_t size_ = 0;
    int64_t position_ = 0;
    bool isCutShort_ = false;
    io::BlockLayout troubled_;  ///< Could not be read in one go, so is read a sector at a time.
};

}  // namespace Reassembly
