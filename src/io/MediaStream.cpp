/*
 * Moves a window of limited memory over the blocks of a layout. `map` plans the pieces and
 * `forward` drops loaded ones; both then seek to the next piece and let `load` read on until the
 * window is full or the plan ends. The seek has to come first, because pieces are read at the
 * stream's position. Each loaded chunk belongs to a slot, which can hold several pieces and is
 * given up when its last piece is released.
 */
#include "io/MediaStream.h"

#include <algorithm>

#include "io/ChunkPool.h"
#include "utils/Diagnostics.h"

namespace Reassembly::io {

MediaStream::MediaStream(const FileSystemConfiguration& configuration, InputStream& stream)
    : configuration_(configuration), stream_(stream), pool_(std::make_unique<ChunkPool>(configuration.chunkSize)) {}

MediaStream::~MediaStream() {
    close();
}

bool MediaStream::open(const std::u16string& path) {
    if (stream_.is_open()) {
        diagnose("_INFO_ MS already initialized");
    } else if (stream_.open(path); !stream_.is_open()) {
        diagnose(" MS cant Open ");
        return false;
    }

    const auto seek = [&](SeekOrigin origin, int line) {
        stream_.seekg(0, origin);
        if (stream_.fail()) diagnose("_ERROR_ seekg failed. Reassembly::io::MediaStream::open:", line);
        return !stream_.fail();
    };
    // The size is measured by seeking to the end and asking for the position. The second seek puts
    // the stream back at the start.
    if (!seek(SeekOrigin::End, 32)) return false;
    streamSize_ = stream_.tellg();
    return seek(SeekOrigin::Begin, 41);
}

bool MediaStream::close() {
    // Chunks may point into the pool, so they go before it is purged. The purge frees the slots'
    // memory in one go, without a `giveBack` for each.
    chunks_.clear();
    slots_.clear();
    filling_.reset();
    filled_ = 0;
    pool_->purge();
    stream_.detach();
    return true;
}

bool MediaStream::map(const BlockLayout& layout) {
    if (layout.empty() || !stream_.is_open()) return false;
    // A chunk has to hold at least one block, or `nextPiece` would divide by zero or plan pieces
    // of no blocks.
    if (blockSize() <= 0 || static_cast<uint32_t>(blockSize()) > configuration_.chunkSize) return false;
    releaseAll();
    unloaded_ = {};

    stream_.seekg(configuration_.byteOffset, SeekOrigin::Begin);
    if (stream_.fail()) {
        diagnose("_ERROR_ seekg failed Reassembly::io::MediaStream::map:335");
        return false;
    }
    planPieces(layout);
    if (!seekToNextPiece("_ERROR_ seekg failed Reassembly::io::MediaStream::map:349") || !load()) return false;
    mappedLayout_ = layout;
    return true;
}

// The old window is dropped first, so it is gone even when the plan has ended and this returns
// false.
bool MediaStream::forward() {
    releaseAll();
    return seekToNextPiece("_ERROR_ seekg failed. Reassembly::io::MediaStream::forward:126") && load();
}

bool MediaStream::forward(const BlockRange& done) {
    const size_t before = chunks_.size();
    // Only chunks that lie wholly in `done` are dropped. With chunks 0-9, 10-19 and 20-29, a
    // `done` of 5-19 frees 10-19 alone. When nothing is freed, nothing is loaded.
    auto chunk = chunks_.lower_bound({done.first(), done.first()});
    while (chunk != chunks_.end() && chunk->first.last() <= done.last()) {
        chunk = done.contains(chunk->first) ? release(chunk) : std::next(chunk);
    }
    if (chunks_.size() == before) return false;
    return seekToNextPiece("_ERROR_ seekg failed. Reassembly::io::MediaStream::forward:143") && load();
}

std::span<const uint8_t> MediaStream::find(BlockNumber block) const {
    addEffort(blockSize());
    const auto run = findRun(block);
    return run.empty() ? run : run.first(blockSize());
}

std::span<const uint8_t> MediaStream::findRun(BlockNumber block) const {
    // Ranges that overlap count as equal keys, so a range of one block finds the chunk around it.
    // In a chunk of blocks 100-107 of 512 bytes, block 103 gives the 2560 bytes from offset 1536
    // on.
    const auto found = chunks_.find({block, block});
    if (found == chunks_.end()) return {};
    const auto& [blocks, chunk] = *found;
    return std::span(chunk.bytes, blocks.length() * blockSize()).subspan((block - blocks.first()) * blockSize());
}

bool MediaStream::holdsEndOfMedium() const {
    if (chunks_.empty() || streamSize_ == 0) return false;
    // The last block may be incomplete, so it is enough that it starts within one block of the
    // end: with 10000 bytes and 4096-byte blocks, the one at 8192 passes. A block without a
    // position compares as less and gives false.
    return configuration_.positionOf(chunks_.rbegin()->first.last()) >= streamSize_ - blockSize();
}

BlockLayout MediaStream::getInMemoryBlockLayout() const {
    BlockLayout layout;
    for (const auto& [blocks, chunk] : chunks_) layout.insert(blocks);
    return layout;
}

int64_t MediaStream::loadedBlocks() const {
    int64_t count = 0;
    for (const auto& [blocks, chunk] : chunks_) count += blocks.length();
    return count;
}

// Pieces are cut off the plan as they are loaded, so an absurd range from a damaged table costs no memory.
void MediaStream::planPieces(const BlockLayout& layout) {
    plan_ = layout;
    unloaded_ = plan_.front();
    hadShortRead_ = false;
    for (const BlockRange& range : plan_) {
        plannedBlocks_ = checkedAdd(plannedBlocks_, range.length()).value_or(INT64_MAX);
    }
}

// A piece stays within one range, one chunk and the room left in the current slot. With chunks of
// 2048 blocks, a range of 3000 gives pieces of 2048 and 952, and the next range starts with at
// most 1096 in the same slot.
BlockRange MediaStream::nextPiece() const {
    int64_t length = std::min<int64_t>(unloaded_.length(), configuration_.chunkSize / blockSize());
    if (roomLeft() > 0) length = std::min(length, roomLeft());
    return {unloaded_.first(), unloaded_.first() + (length - 1)};
}

int64_t MediaStream::roomLeft() const {
    return filling_ ? static_cast<int64_t>((configuration_.chunkSize - filled_) / blockSize()) : 0;
}

bool MediaStream::isFull() const {
    // Slots are counted whether or not they own pooled memory, so data used in place is limited
    // too. A limit of 256 MiB with 8 MiB chunks allows 32 slots, and the last may still be filled
    // up.
    return uint64_t{configuration_.chunkSize} * slots_.size() >= configuration_.memoryLimit && roomLeft() == 0;
}

void MediaStream::advancePlan(const BlockRange& piece) {
    if (piece.last() < unloaded_.last()) {
        unloaded_.setFirst(piece.last() + 1);
        return;
    }
    // The piece ended its range, so the lookup finds that very range and the one after it is next.
    const auto next = std::next(plan_.firstRangeFrom(piece.last()));
    unloaded_ = next == plan_.end() ? BlockRange() : *next;
}

/// False at the end of the plan, too.
bool MediaStream::seekToNextPiece(std::string_view failure) {
    if (!hasMoreToLoad()) return false;
    const auto position = configuration_.positionOf(unloaded_.first());
    if (position) stream_.seekg(*position, SeekOrigin::Begin);
    if (position && !stream_.fail()) return true;
    diagnose(failure);
    return false;
}

/// Loads pieces, from the one at which the stream stands, until the window is full.
bool MediaStream::load() {
    const auto seekFailure = stream_.isMemoryBased()
                                 ? "_ERROR_ seekg failed Reassembly::io::MediaStream::load_memory_based:265"
                                 : "_ERROR_ seekg failed Reassembly::io::MediaStream::load:201";
    const size_t before = chunks_.size();
    while (!isFull()) {
        const BlockRange piece = nextPiece();
        Chunk chunk{};
        const int64_t got = readPiece(piece, chunk);
        if (got < 0) return false;
        if (got == 0) break;

        // With 4096-byte blocks and a piece of four, 9000 bytes make three blocks and count as
        // short. 13000 bytes make four, the last one padded, and count as short only if the stream
        // failed.
        hadShortRead_ |= ceilDiv(got, blockSize()) < piece.length() || stream_.fail();
        chunks_.emplace(BlockRange(piece.first(), piece.first() + ceilDiv(got, blockSize()) - 1), chunk);
        // The plan moves past the whole piece even when less arrived, so missing blocks are not
        // asked for again.
        advancePlan(piece);
        if (!seekToNextPiece(seekFailure)) break;
    }
    return chunks_.size() > before;
}

/// Returns the number of bytes that `chunk` received, or -1 when there is no memory for it. The rest of a block that
/// came only in part is zero.
int64_t MediaStream::readPiece(const BlockRange& piece, Chunk& chunk) {
    const int64_t wanted = piece.length() * blockSize();
    const uint8_t* inPlace = nullptr;
    int64_t got = 0;
    if (stream_.isMemoryBased()) {
        got = std::max<int64_t>(stream_.readInPlace(inPlace, wanted), 0);
        if (got == 0) return 0;
    }
    // In place, only a block that came in part is copied, to be padded with zeros.
    const bool isCopied = !inPlace || got % blockSize() != 0;
    const auto slot = slotFor(piece, isCopied);
    if (slot == slots_.end()) return -1;
    uint8_t* memory = isCopied ? slot->second.pooled + filled_ : nullptr;
    if (inPlace && memory) {
        std::copy_n(inPlace, got, memory);
    } else if (!inPlace) {
        got = stream_.read({memory, static_cast<size_t>(wanted)});
    }
    if (got <= 0) {
        // A slot taken just for this piece would stay empty, so it goes back. One with earlier
        // pieces stays.
        if (slot->second.pieces == 0) forget(slot);
        return 0;
    }
    if (memory) std::fill(memory + got, memory + roundUp(got, blockSize()), 0);
    filled_ += static_cast<size_t>(roundUp(got, blockSize()));
    ++slot->second.pieces;
    chunk = {memory ? memory : inPlace, slot->first};
    return got;
}

MediaStream::Slots::iterator MediaStream::slotFor(const BlockRange& piece, bool needsMemory) {
    const auto bytes = static_cast<size_t>(piece.length() * blockSize());
    const auto filling = filling_ ? slots_.find(*filling_) : slots_.end();
    const bool fits = filling != slots_.end() && configuration_.chunkSize - filled_ >= bytes;
    // A piece used in place can share a slot of either kind, but one that is copied needs a slot
    // with memory.
    if (fits && (!needsMemory || filling->second.pooled)) return filling;

    uint8_t* memory = nullptr;
    if (needsMemory) {
        // A hint for how far the pool should grow: 10000 blocks left in pieces of 2048 make 5,
        // unless the plan has more ranges than that.
        const size_t piecesToCome = std::max<size_t>(ceilDiv(unloaded_.length(), piece.length()), plan_.size());
        memory = pool_->take(piecesToCome);
        if (!memory) return slots_.end();
    }
    filling_ = ++lastSlot_;
    filled_ = 0;
    return slots_.emplace(lastSlot_, Slot{memory, 0}).first;
}

void MediaStream::forget(Slots::iterator slot) {
    pool_->giveBack(slot->second.pooled);
    // Without this, the next piece could be placed in memory that was already given back.
    if (filling_ == slot->first) filling_.reset();
    slots_.erase(slot);
}

MediaStream::Chunks::iterator MediaStream::release(Chunks::iterator chunk) {
    const auto slot = slots_.find(chunk->second.slot);
    if (--slot->second.pieces == 0) forget(slot);
    return chunks_.erase(chunk);
}

// Going through `release` brings each slot's count to zero, which returns its memory to the pool
// for the next window.
void MediaStream::releaseAll() {
    while (!chunks_.empty()) release(chunks_.begin());
}

}  // namespace Reassembly::io
