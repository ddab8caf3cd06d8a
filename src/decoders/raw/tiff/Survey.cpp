/*
 * Finds how far a TIFF file reaches by noting the furthest byte that its directories use. The
 * constructor does the whole walk: each directory of the chain has its entries visited, with
 * sub-directories on the way, then its metadata directories measured, and last its image added.
 * Directories and values raise one shared end as they are met, while image data stays with its
 * image and joins in when the end is asked for. The first fault stops the walk, but what was found
 * until then is kept.
 */
#include "decoders/raw/tiff/Survey.h"

#include "decoders/raw/tiff/KnownTags.h"
#include "decoders/raw/tiff/Makers.h"

namespace Reassembly::tiff {
namespace {

constexpr int kMaxWalks = 9;

/// The three ways in which a directory points at image data: the tag of the offsets, and that of the byte counts.
constexpr std::pair<Tag, Tag> kDataTags[] = {{Tag::StripOffsets, Tag::StripByteCounts},
                                             {Tag::TileOffsets, Tag::TileByteCounts},
                                             {Tag::JpegOffset, Tag::JpegByteCount}};

/// From the first byte of the pieces to the last. They need not be in order.
std::optional<Extent> extentOf(const std::vector<uint32_t>& offsets, const std::vector<uint32_t>& byteCounts) {
    // Offsets and byte counts pair up by position. Offsets 5000 and 1000 with byte counts 300 and
    // 200 give start 1000, end 5300 and so a length of 4300.
    if (offsets.empty() || offsets.size() != byteCounts.size()) return std::nullopt;
    const uint64_t start = std::ranges::min(offsets);
    uint64_t end = 0;
    for (size_t i = 0; i < offsets.size(); ++i) end = std::max(end, Extent{offsets[i], byteCounts[i]}.end());
    return Extent{start, end - start};
}

}  // namespace

Survey::Survey(const Reader& reader) : reader_(reader) {
    status_ = walkIfdChain();
}

uint64_t Survey::end() const {
    uint64_t end = knownEnd_;
    // Image data is not checked for being there, so the end can lie past the last readable byte.
    for (const Image& image : images_) end = std::max(end, image.data.value_or(Extent{}).end());
    return end;
}

Status Survey::walkIfdChain() {
    for (const Directory& directory : reader_.chain()) {
        // A chain that leads past the readable bytes is no fault: the images found so far still
        // count, and only isCutShort() tells.
        if (!reader_.has(directory.offset)) {
            passedOverMissing_ = true;
            break;
        }
        if (const Status status = walkIfd(directory); status != Status::Ok) return status;
        if (!directory.next) return Status::Missing;
    }
    return Status::Ok;
}

Status Survey::walkIfd(const Directory& directory) {
    // One count serves the chain and all nesting, so a sub-directory that points back to its
    // parent ends at the tenth walk instead of recursing on.
    if (++walks_ > kMaxWalks) return Status::Malformed;
    if (!directory.entries.empty()) reach(directory.end());
    for (const Entry& entry : directory.entries) {
        if (const Status status = visit(directory, entry); status != Status::Ok) return status;
    }
    // Judged after the entries, so that those of a faulty directory have already moved the end.
    if (directory.status != Status::Ok) return directory.status;

    measureMetadata(directory, Tag::GpsIfd);
    measureMetadata(measureMetadata(directory, Tag::ExifIfd), Tag::InteroperabilityIfd);
    return addImage(directory);
}

Status Survey::visit(const Directory& directory, const Entry& entry) {
    if (!reader_.has(entry.values.offset)) return Status::Missing;
    if (entry.tag == Tag::Model && isOlympusUltraZoom(reader_, entry)) return Status::Malformed;
    if (isKnownTag(entry.tag)) reach(entry.values.end());
    if (entry.tag != Tag::SubIfds) return Status::Ok;
    if (!isSonyA100(reader_, directory)) {
        return reader_.forEachSubDirectory(entry, [this](const Directory& sub) { return walkIfd(sub); });
    }

    // Only where its sensor data begin is known.
    ++walks_;
    images_.emplace_back().data = Extent{entry.target, 0};
    return Status::Ok;
}

// These directories hold no image, but some writers put them last in the file. A fault in one costs only its own bytes.
Directory Survey::measureMetadata(const Directory& parent, Tag pointerTag) {
    const Entry* pointer = parent.find(pointerTag);
    if (!pointer) return {};
    // The usual limit on values is lifted, since one Exif entry, such as a maker note, can hold
    // more than 64000 bytes.
    Directory directory = reader_.directory(pointer->target, Reader::kMaxEntries, UINT32_MAX);
    if (directory.status == Status::Missing) passedOverMissing_ = true;
    if (directory.status != Status::Ok) return {};

    reach(directory.end());
    for (const Entry& entry : directory.entries) {
        if (reader_.has(entry.values.end() - 1)) {
            reach(entry.values.end());
        } else {
            passedOverMissing_ = true;
        }
    }
    return directory;
}

Status Survey::addImage(const Directory& directory) {
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> byteCounts;
    // A directory with both strips and a JPEG stream gets a single extent that spans the two.
    for (const auto& [offsetsTag, byteCountsTag] : kDataTags) {
        const auto moreOffsets = reader_.numbers(directory, offsetsTag);
        const auto moreByteCounts = reader_.numbers(directory, byteCountsTag);
        if (!moreOffsets || !moreByteCounts) return Status::Missing;
        offsets.insert(offsets.end(), moreOffsets->begin(), moreOffsets->end());
        byteCounts.insert(byteCounts.end(), moreByteCounts->begin(), moreByteCounts->end());
    }
    const auto valueOf = [&](Tag tag) { return reader_.number(directory, tag).value_or(0); };
    images_.push_back({.width = valueOf(Tag::ImageWidth),
                       .height = valueOf(Tag::ImageLength),
                       .bitsPerSample = valueOf(Tag::BitsPerSample),
                       .compression = valueOf(Tag::Compression),
                       .data = extentOf(offsets, byteCounts)});
    return Status::Ok;
}

}  // namespace Reassembly::tiff
