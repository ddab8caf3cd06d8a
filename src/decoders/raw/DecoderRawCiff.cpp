/*
 * Finds where a CRW file ends from the signature near the end of the data, then cuts the view to
 * that length before anything else is read. The cut matters because the last four bytes of the
 * file locate the root directory, where `findThumbnail` looks. Without a size, `decode` gives up
 * before it touches the result.
 */
#include "decoders/raw/DecoderRawCiff.h"

#include "decoders/raw/CiffSignature.h"
#include "decoders/raw/RawDecoding.h"
#include "utils/ByteCursor.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

constexpr size_t kHeaderLengthAt = 2;
constexpr int kMaxRootEntries = 100;
constexpr uint16_t kThumbnailTag = 0x2008;

constexpr size_t kEntrySize = 10;
enum EntryField : size_t { kTagAt = 0, kSizeAt = 2, kOffsetAt = 6 };

/// The 32-bit number with which a file of `size` bytes would end.
uint32_t lastWord(ByteView data, uint64_t size) {
    return data.u32le(size - sizeof(uint32_t));
}

/// Looks the thumbnail up in the root directory. Empty when there is none.
tiff::Extent findThumbnail(ByteView file) {
    const uint64_t heap = file.u32le(kHeaderLengthAt);
    // Offsets count from the heap, which begins after the file header. With a header of 26 bytes
    // and a last word of 1058, the root directory is at 1084.
    const uint64_t root = heap + lastWord(file, file.size());
    const auto count = static_cast<int8_t>(file.u8(root));
    if (count > kMaxRootEntries) return {};

    // The entries follow a two-byte count.
    ByteCursor entries(file.from(root + sizeof(uint16_t)));
    for (int64_t index = 0; index != count; ++index) {
        const auto entry = entries.take(kEntrySize);
        if (!entry) break;
        const tiff::Extent extent{heap + entry->u32le(kOffsetAt), entry->u32le(kSizeAt)};
        // An offset beyond the file ends the search; entries after it are not tried.
        if (extent.offset > file.size()) break;
        if (entry->u16le(kTagAt) == kThumbnailTag) return extent;
    }
    return {};
}

}  // namespace

bool DecoderRawCiff::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t blockSize) {
    const auto size = computeFileSize(data, blockSize);
    if (!size) {
        diagnose("_ERROR_ Reassembly::DecoderRawCiff::decode: Ln ", 46, " CRW file size calculation failed");
        return false;
    }
    const ByteView file = data.slice(0, *size);

    RawDecoding decoding(file, result, flags.hasAny({DecodeMetadata, DecodeProperties, DecodePreview}));
    if (flags.has(DecodeFileSize)) decoding.setFileSize(size);
    if (flags.has(DecodeThumbnails)) decoding.addThumbnail(decoding.jpeg(findThumbnail(file)));
    for (const ImageBuffer& preview : decoding.embedded()) decoding.addImage(preview);
    if (flags.has(DecodeProperties)) {
        if (!decoding.addImageDimensions()) decoding.addPhotoDimensions();
        decoding.addColorSpace();
    }
    return decoding.finish();
}

std::optional<uint32_t> DecoderRawCiff::computeFileSize(ByteView data, uint32_t blockSize) {
    // The file may end anywhere in the last block, and the signature starts at most `kLongEnding`
    // bytes before that end. For blocks of 512 bytes, the last 641 are searched.
    const uint64_t searchLength = uint64_t{blockSize} + CiffSignature::kLongEnding - 1;
    const uint64_t searchStart = data.size() - std::min<uint64_t>(searchLength, data.size());
    const auto found = CiffSignature::find(data.from(searchStart));
    if (!found) return std::nullopt;
    const uint64_t signature = searchStart + *found;

    uint64_t size = signature + CiffSignature::kShortEnding;
    const uint32_t rootOffset = lastWord(data, size);
    // The short ending is assumed until its last word contradicts it. For a signature at 1000 the
    // file would be 1120 bytes long and end in 1058; another value there, other than 0, means
    // 1130, provided that data goes on past 1120.
    if (size < data.size() && rootOffset != 0 && rootOffset != CiffSignature::rootOffsetFor(signature)) {
        size = signature + CiffSignature::kLongEnding;
    }
    // The first test keeps the subtraction from wrapping. With 2048 bytes of data and blocks of
    // 512, sizes from 1537 to 2048 pass.
    if (size > data.size() || data.size() - size >= blockSize) return std::nullopt;
    return static_cast<uint32_t>(size);
}

bool DecoderRawCiff::checkDirectory(ByteView data) {
    const auto signature = CiffSignature::find(data);
    if (!signature) return false;
    const uint64_t rootOffset = CiffSignature::rootOffsetFor(*signature);
    // Either ending will do, as long as its last word points back to the root directory behind
    // this signature.
    return lastWord(data, *signature + CiffSignature::kShortEnding) == rootOffset ||
           lastWord(data, *signature + CiffSignature::kLongEnding) == rootOffset;
}

}  // namespace Reassembly
