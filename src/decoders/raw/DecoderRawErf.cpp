/*
 * Takes the thumbnail of an ERF from the strip of its first directory, and the preview from an
 * entry in the maker note, which `findPreview` looks up through the chain of directories.
 */
#include "decoders/raw/DecoderRawErf.h"

#include "decoders/raw/RawDecoding.h"
#include "decoders/raw/tiff/Makers.h"

namespace Reassembly {
namespace {

// The explicit length keeps the closing null, which a view made from the bare literal would drop.
constexpr std::string_view kNoteName{"EPSON\0", 6};
constexpr uint64_t kNoteHeaderSize = 8;
constexpr tiff::Tag kNotePreview{0x0280};

/// Empty when there is none.
tiff::Extent findPreview(ByteView data) {
    const tiff::Reader reader(data, ByteOrder::Big);
    tiff::Extent preview;
    for (const tiff::Directory& directory : reader.chain()) {
        // A damaged directory also discards a preview that was found before it.
        if (directory.status != tiff::Status::Ok) return {};
        const auto makerNote = tiff::findMakerNote(reader, directory);
        if (!makerNote) continue;

        const uint64_t start = makerNote->values.offset;
        // With the name in front, a note at 1000 has its directory at 1008; without it, the
        // directory starts at 1000 itself.
        const tiff::Directory note = reader.directory(
            reader.matches(start, kNoteName) ? start + kNoteHeaderSize : start, tiff::Reader::kMaxMakerNoteEntries);
        for (const tiff::Entry& entry : note.entries) {
            // The search goes on after a match, so the last one counts.
            if (entry.tag == kNotePreview && entry.type == tiff::Type::Byte) preview = entry.values;
        }
    }
    return preview;
}

}  // namespace

bool DecoderRawErf::decode(ByteView data, DecodeFlags flags, RecoveredFile& result, uint32_t /*blockSize*/) {
    RawDecoding decoding(data, result, flags.hasAny(RawDecoding::kAllButSizeAndPreview));
    if (flags.has(DecodeThumbnails)) decoding.addThumbnail(decoding.stripAsBmp("Image"));
    if (flags.hasAny(RawDecoding::kPreviewOrProperties)) decoding.addImage(decoding.repairedJpeg(findPreview(data)));
    if (flags.has(DecodeProperties)) decoding.addGroupProperties("SubImage1");
    return decoding.finish();
}

}  // namespace Reassembly
