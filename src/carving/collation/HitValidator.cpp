/*
 * Decides whether a search hit in one block can be believed, by a test that depends on the kind of
 * hit. `accepts` drops hits beyond the block before it chooses the header, footer or keyword test,
 * and refuses other kinds. The tests work on the searched bytes, which may run on into the next
 * block; the JPEG marker test alone reads further through the window.
 */
#include "carving/collation/HitValidator.h"

#include <algorithm>

#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/SequentialCarverJpg.h"
#include "decoders/jpeg_model/Marker.h"
#include "io/WindowReader.h"

namespace Reassembly {

bool HitValidator::accepts(const PatternMatch& hit) const {
    if (hit.offset >= blockBytes().size()) return false;
    switch (hit.kind) {
        case PatternKind::Header: return validateHeader(hit);
        case PatternKind::Footer: return validateFooter(hit);
        case PatternKind::Keyword: return validateKeyword(hit);
        default: return false;
    }
}

uint64_t HitValidator::minimumHeaderLength(const PatternMatch& hit) const {
    uint64_t length = 0;
    for (const PatternPart& part : data_.patterns.parts(hit.patternId)) {
        // The farthest end counts, not the sum of the lengths: parts of 4 bytes at 0 and at 8 give
        // 12.
        length = std::max<uint64_t>(length, part.offset.value_or(hit.offset) + part.bytes.size());
    }
    return length;
}

bool HitValidator::validateHeader(const PatternMatch& hit) const {
    const auto parts = data_.patterns.parts(hit.patternId);
    // A first part with a fixed offset is accepted only there; one without may begin anywhere in
    // the block.
    if (parts.empty() || parts.front().offset.value_or(hit.offset) != hit.offset) return false;
    return std::ranges::all_of(parts.subspan(1), [&](const PatternPart& part) {
        return part.offset && searched_.matches(hit.offset + *part.offset, part.bytes);
    });
}

/// The footers of JPEG and GIF are so short that what follows them has to look like the slack after a file.
bool HitValidator::validateFooter(const PatternMatch& hit) const {
    const FileType type = data_.patterns.fileType(hit.patternId);
    if (type != FileType::Jpeg && type != FileType::Gif) return true;

    const size_t footerEnd = hit.offset + data_.patterns.partLength(hit.patternId, 1);
    // A signature that ends within the block is judged by this block alone; one that crosses the
    // edge needs the bytes after it.
    const ByteView tested = footerEnd <= blockBytes().size() ? blockBytes() : searched_;
    const ByteView slack = tested.from(footerEnd);
    // No slack speaks against the hit, and the division below needs at least one byte.
    if (slack.empty()) return true;

    // Rounded down: 511 zeros in 512 bytes give 99.
    const size_t zeroPercentage = std::ranges::count(slack, 0) * size_t{100} / slack.size();
    if (static_cast<double>(zeroPercentage) >= data_.footerZeroPercentage) return true;
    return type == FileType::Jpeg &&
           HeuristicsMgmt::isJpegStuffedBlock(tested, footerEnd, HeuristicsMgmt::computeHistogram(tested));
}

bool HitValidator::validateKeyword(const PatternMatch& hit) const {
    const std::string_view label = data_.patterns.label(hit.patternId);
    if (label == KeywordLabel::kJpegMarker) return checkJpegMarker(hit);
    if (label == KeywordLabel::kHtmlParagraph) return isTextBuffer();
    return true;
}

/// A real segment's length leads to the marker of the next one (T.81 B.1.1.4).
bool HitValidator::checkJpegMarker(const PatternMatch& hit) const {
    constexpr uint16_t kLongestSegment = 0x7FFF;

    const uint64_t lengthField = hit.offset + jpeg::kMarkerSize;
    if (!searched_.has(lengthField, jpeg::kLengthFieldSize) || searched_.u16be(lengthField) > kLongestSegment) {
        return false;
    }
    // The length counts its own two bytes, so it is added to the field's position: a marker at 0
    // with length 16 leads to 2 + 16 = 18.
    const uint64_t nextMarker = lengthField + searched_.u16be(lengthField);

    const io::WindowReader reader(window_, block_);
    if (reader.u8(nextMarker) != jpeg::kMarkerPrefix) return false;
    const auto code = reader.u8(nextMarker + 1);
    return code && SequentialCarverJpg::isSegmentMarker(*code);
}

bool HitValidator::isTextBuffer() const {
    if (!isText_) isText_ = data_.heuristics.isTextBlock(HeuristicsMgmt::computeHistogram(blockBytes()));
    return *isText_;
}

}  // namespace Reassembly
