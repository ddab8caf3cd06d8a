#pragma once

#include <optional>
#include <vector>

#include "disk/filesystems/fat/FATGeometry.h"
#include "io/FileLayout.h"
#include "io/MediaStream.h"

namespace Reassembly {

/// A volume's first FAT, in memory: for each cluster, the one that follows it in its file.
class FileAllocationTable {
public:
    static constexpr int64_t kFree = 0;
    static constexpr int64_t kNoSuchEntry = -3;

    /// Two ranges that stand in a layout for what is not data. Reading either fails.
    static constexpr io::BlockRange kNoCluster{0, 0};      ///< The file is empty, or its chain leads to a free cluster.
    static constexpr io::BlockRange kBrokenChain{-2, -2};  ///< The chain goes on where it cannot be followed.

    /// Nothing when part of the table cannot be read, or there is no memory for it.
    [[nodiscard]] static std::optional<FileAllocationTable> read(io::MediaStream& window, const FATGeometry& geometry);

    [[nodiscard]] int64_t getFatEntry(BlockNumber cluster) const;
    [[nodiscard]] int64_t countFreeClusters() const;
    [[nodiscard]] io::BlockLayout freeClusters() const;

    /// The clusters of the chain that begins with `first`, and a marker when it ends badly: when it leads to a free
    /// cluster, or jumps to one that the volume does not have. A loop ends it, and so does the volume's end.
    ///
    /// Cross-linked files share clusters, but only so many of them get the shared part: else a forged volume could
    /// have a million files go through the same million clusters.
    [[nodiscard]] io::FileLayout followChain(BlockNumber first);

private:
    explicit FileAllocationTable(const FATGeometry& geometry) : geometry_(geometry) {}

    [[nodiscard]] int64_t getFat12Entry(BlockNumber cluster) const;
    [[nodiscard]] int64_t getFat32Entry(BlockNumber cluster) const;
    io::BlockRange runFrom(BlockNumber first);
    [[nodiscard]] bool runsOffTheEnd(BlockNumber cluster) const;
    bool mayEnter(BlockNumber cluster);

    FATGeometry geometry_;
    std::vector<uint8_t> image_;
    std::vector<uint8_t> timesEntered_;  ///< For each cluster, by the chains followed so far.
};

}  // namespace Reassembly
