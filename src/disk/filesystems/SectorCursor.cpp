#include "disk/filesystems/SectorCursor.h"

#include <algorithm>

namespace Reassembly {

int64_t sectorsOnMedium(const io::MediaStream& window) {
    return ceilDiv(std::max<int64_t>(window.streamSize() - window.configuration().byteOffset, 0), kSectorBytes);
}

int64_t blocksOnMedium(const io::MediaStream& window, int64_t blocks, int32_t blockSize, BlockNumber firstSector) {
    return std::clamp<int64_t>(ceilDiv(sectorsOnMedium(window) - firstSector, blockSize / kSectorBytes), 0, blocks);
}

io::FileLayout toSectors(const io::FileLayout& blocks, int32_t blockSize, BlockNumber firstSector) {
    const auto sectorOf = [&](BlockNumber block) { return firstSector + block * (blockSize / kSectorBytes); };
    io::FileLayout sectors;
    for (const io::BlockRange& range : blocks) {
        sectors.append({sectorOf(range.first()), sectorOf(range.last() + 1) - 1});
    }
    return sectors;
}

SectorCursor::SectorCursor(io::MediaStream& window, const io::FileLayout& sectors) : window_(window) {
    const int64_t onMedium = sectorsOnMedium(window);
    for (const io::BlockRange& range : sectors) {
        if (!range.isValid()) continue;
        // The room ends with the medium, or when ranges that overlap have added up to the medium's length.
        const int64_t room = range.first() < 0 ? 0 : onMedium - std::max(range.first(), size_);
        const int64_t length = std::min(range.length(), room);
        if (length > 0) {
            stretches_.push_back({size_, {range.first(), range.first() + length - 1}});
            size_ += length;
        }
        isCutShort_ = length < range.length();
        if (isCutShort_) break;
    }
}

void SectorCursor::seek(int64_t position) {
    position_ = std::clamp<int64_t>(position, 0, size_);
}

ByteView SectorCursor::next() {
    if (atEnd()) return {};
    const io::BlockRange ahead = rangeAhead();
    ++position_;
    if (window_.find(ahead.first()).empty()) load(ahead);
    return window_.find(ahead.first());
}

bool SectorCursor::read(std::span<uint8_t> buffer) {
    const int64_t end = position_ + ceilDiv<int64_t>(std::ssize(buffer), kSectorBytes);
    while (!buffer.empty()) {
        const ByteView bytes = next().from(0, buffer.size());
        if (bytes.empty()) break;
        std::ranges::copy(bytes, buffer.begin());
        buffer = buffer.subspan(bytes.size());
    }
    seek(end);
    return buffer.empty();
}

/// From the cursor to the end of the range that it stands in.
io::BlockRange SectorCursor::rangeAhead() const {
    if (atEnd()) return {};
    const auto after = std::upper_bound(stretches_.begin(), stretches_.end(), position_,
                                        [](int64_t position, const Stretch& s) { return position < s.position; });
    const Stretch& stretch = *std::prev(after);
    return {stretch.sectors.first() + (position_ - stretch.position), stretch.sectors.last()};
}

/// Maps one chunk's worth at most: a reader that stops early has then not paid for a whole window.
void SectorCursor::load(const io::BlockRange& ahead) {
    const BlockNumber first = ahead.first();
    if (!troubled_.contains(first)) {
        const int64_t length = std::min<int64_t>(ahead.length(), window_.configuration().chunkSize / kSectorBytes);
        const io::BlockRange piece(first, first + length - 1);
        if (window_.map(io::BlockLayout(piece)) || length == 1) return;
        troubled_.subtract(piece);
        troubled_.insert(piece);
    }
    window_.map({{first, first}});
}

}  // namespace Reassembly
