#include "decoders/jpeg_model/JpegByteSource.h"

#include <algorithm>
#include <cstring>

#include "decoders/jpeg_model/Marker.h"

namespace Reassembly {

using jpeg::kMarkerPrefix;
using jpeg::kStuffedByte;

void JpegByteSource::addChunk(ByteView data) {
    addPiece(FragmentByteIterator(data.span()), data.size());
}

void JpegByteSource::addFragment(const Fragment& fragment) {
    addPiece(fragment.bytesBegin(), fragment.size());
}

void JpegByteSource::addFragments(std::span<const Fragment* const> fragments) {
    for (const Fragment* fragment : fragments) addFragment(*fragment);
}

void JpegByteSource::addPiece(FragmentByteIterator piece, uint64_t size) {
    if (size == 0) return;
    pieces_.push_back(piece);
    total_ += size;
}

void JpegByteSource::appendTo(JpegByteSource& other) const {
    if (!position_.cursor.atEnd()) other.pieces_.push_back(position_.cursor);
    other.pieces_.insert(other.pieces_.end(), pieces_.begin() + position_.nextPiece, pieces_.end());
    other.total_ += remaining();
}

std::span<const uint8_t> JpegByteSource::contiguousBytes() {
    while (position_.cursor.atEnd() && position_.nextPiece < pieces_.size()) {
        position_.cursor = pieces_[position_.nextPiece++];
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
    if (run > 1) skip(run - 1);
}

std::span<const uint8_t> JpegByteSource::readEntropyBytes() {
    const auto bytes = contiguousBytes();
    if (bytes.empty()) return {};

    const auto* prefix = static_cast<const uint8_t*>(std::memchr(bytes.data(), kMarkerPrefix, bytes.size()));
    const size_t plain = prefix ? prefix - bytes.data() : bytes.size();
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
    if (peekU16() != (kMarkerPrefix << 8 | kStuffedByte)) return {};
    skip(2);
    return bytes.first(1);
}

void JpegByteSource::discardConsumed() {
    pieces_.erase(pieces_.begin(), pieces_.begin() + position_.nextPiece);
    position_.nextPiece = 0;
    savePosition();
}

}  // namespace Reassembly
