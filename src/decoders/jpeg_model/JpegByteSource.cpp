/*
 * Joins chunks and fragments into one stream over borrowed memory. Each piece records the stream
 * offset of its end, and a position holds a cursor, the index of the following piece and the bytes
 * consumed. Reads ask contiguousBytes for a span, which opens the next piece when needed, then
 * advance within it. Longer looks ahead copy the position and put it back.
 */
#include "decoders/jpeg_model/JpegByteSource.h"

#include <algorithm>
#include <cstring>

#include "decoders/jpeg_model/Marker.h"

namespace Reassembly {

using jpeg::kMarkerPrefix;
using jpeg::kStuffedByte;

void JpegByteSource::addChunk(ByteView data, uint32_t unit) {
    // A unit of 0 would mark the piece as a fragment, so 0 is raised to 1.
    addPiece(FragmentByteIterator(data.span()), data.size(), 0, std::max(unit, 1U));
}

void JpegByteSource::addFragment(const Fragment& fragment) {
    addPiece(fragment.bytesBegin(), fragment.size(), fragment.id(), 0);
}

void JpegByteSource::addFragments(std::span<const Fragment* const> fragments) {
    for (const Fragment* fragment : fragments) addFragment(*fragment);
}

void JpegByteSource::addPiece(FragmentByteIterator bytes, uint64_t size, BlockNumber fragmentId, uint32_t unit) {
    if (size == 0) return;
    if (total_ == 0) {
        firstFragmentId_ = fragmentId;
        unit_ = unit;
    }
    total_ += size;
    pieces_.push_back({.bytes = bytes, .end = total_, .fragmentId = fragmentId});
}

void JpegByteSource::appendTo(JpegByteSource& other) const {
    uint64_t start = consumed();
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& piece = pieces_[i];
        if (piece.end <= start) continue;
        // With ends at 100 and 150 and 30 bytes consumed, the cursor goes over with 70 bytes, the
        // second piece with 50.
        other.addPiece(i < position_.nextPiece ? position_.cursor : piece.bytes, piece.end - start, piece.fragmentId,
                       unit_);
        start = piece.end;
    }
}

BlockNumber JpegByteSource::fragmentIdAt(uint64_t back) const {
    if (consumed() == 0) return 0;
    const uint64_t position = consumed() - std::min(back, consumed());
    if (unit_ != 0) return static_cast<BlockNumber>(position / unit_);
    if (remaining() == 0) return pieces_.back().fragmentId;
    // A position on a border belongs to the piece that ends there: with ends at 100 and 150, 100
    // finds the first.
    return std::ranges::lower_bound(pieces_, position, {}, &Piece::end)->fragmentId;
}

std::span<const uint8_t> JpegByteSource::contiguousBytes() {
    while (position_.cursor.atEnd() && position_.nextPiece < pieces_.size()) {
        position_.cursor = pieces_[position_.nextPiece++].bytes;
    }
    return position_.cursor.restOfBlock();
}

void JpegByteSource::advance(size_t count) {
    position_.cursor.advance(count);
    position_.consumed += count;
}

uint8_t JpegByteSource::peekByte() {
    const auto bytes = contiguousBytes();
    return bytes.empty() ? 0 : bytes.front();
}

uint8_t JpegByteSource::readByte() {
    const auto bytes = contiguousBytes();
    if (bytes.empty()) return 0;
    advance(1);
    return bytes.front();
}

uint16_t JpegByteSource::readU16() {
    if (remaining() < 2) return 0;
    // The high byte is read in its own statement because the operands of | have no fixed order.
    const uint8_t high = readByte();
    return static_cast<uint16_t>(high << 8 | readByte());
}

uint16_t JpegByteSource::peekU16() {
    const Position start = position_;
    const uint16_t value = readU16();
    position_ = start;
    return value;
}

bool JpegByteSource::skip(uint64_t count) {
    if (remaining() < count) return false;
    while (count > 0) {
        const auto step = static_cast<size_t>(std::min<uint64_t>(count, contiguousBytes().size()));
        if (step == 0) return false;
        advance(step);
        count -= step;
    }
    return true;
}

uint64_t JpegByteSource::skipFfBytes(uint64_t limit) {
    uint64_t skipped = 0;
    while (skipped < limit && peekByte() == kMarkerPrefix) {
        const ByteView bytes = ByteView(contiguousBytes()).from(0, limit - skipped);
        const size_t run = std::ranges::find_if(bytes, [](uint8_t b) { return b != kMarkerPrefix; }) - bytes.begin();
        advance(run);
        skipped += run;
    }
    return skipped;
}

void JpegByteSource::skipFillBytes() {
    const Position start = position_;
    const uint64_t run = skipFfBytes(remaining());
    position_ = start;
    // In FF FF FF D8 the run is 3, so 2 are skipped and FF D8 is next.
    if (run > 1) skip(run - 1);
}

std::span<const uint8_t> JpegByteSource::fillBits() {
    const auto bytes = contiguousBytes();
    if (bytes.empty()) return {};

    const auto* prefix = static_cast<const uint8_t*>(std::memchr(bytes.data(), kMarkerPrefix, bytes.size()));
    const size_t plain = prefix ? prefix - bytes.data() : bytes.size();
    // From 12 34 FF 00 56 this gives 12 34 FF and moves over four bytes, so the stuffed 00 is not
    // handed out.
    if (plain + 1 < bytes.size() && bytes[plain + 1] == kStuffedByte) {
        advance(plain + 2);
        return bytes.first(plain + 1);
    }
    if (plain > 0) {
        advance(plain);
        return bytes.first(plain);
    }

    // What this FF means is told only in the next block, or after fill bytes.
    skipFillBytes();
    // A lone FF at the end of the input peeks as 0 and so stays unread.
    if (peekU16() != (kMarkerPrefix << 8 | kStuffedByte)) return {};
    skip(2);
    return bytes.first(1);
}

void JpegByteSource::discardConsumed() {
    // The cursor's piece stays, now at index 0. Ends are offsets in the whole stream and need no
    // change, but a mark from before would hold an old index, hence the new one.
    if (position_.nextPiece > 1) {
        pieces_.erase(pieces_.begin(), pieces_.begin() + position_.nextPiece - 1);
        position_.nextPiece = 1;
    }
    savePosition();
}

}  // namespace Reassembly
