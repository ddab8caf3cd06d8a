/*
 * Assembles camera raw files in memory from tiny JPEGs, noise in place of sensor data, and
 * directories of TIFF fields. Small helpers return single fields or whole directories, which nest
 * through pointer fields, and buildTiff turns the result into bytes. The MRW and RAF builders put
 * such a TIFF inside a container whose sizes and positions are written here by hand, while the CRW
 * builder uses CIFF heaps and no TIFF at all.
 */
#include "support/RawFiles.h"

#include "utils/Arithmetic.h"

namespace Reassembly::test {
namespace {

using namespace std::string_literals;
using F = TiffField;
using tiff::kJpeg;
using tiff::kOldJpeg;
using tiff::kUncompressed;
using tiff::Tag;

// These are only what the fields announce. 3000 x 2000 samples of 12 bits would take 9,000,000
// bytes, but the data is as long as the caller asks.
constexpr uint32_t kSensorWidth = 3000;
constexpr uint32_t kSensorHeight = 2000;

F strips(std::vector<Bytes> pieces) {
    return F::data(Tag::StripOffsets, Tag::StripByteCounts, std::move(pieces));
}

F jpegStream(Bytes jpeg) {
    return F::data(Tag::JpegOffset, Tag::JpegByteCount, {std::move(jpeg)});
}

F subfileType(bool isReduced) {
    return F::longs(Tag::NewSubfileType, {isReduced ? 1u : 0u});
}

// Gives no width or height, so a reader has to take them from the JPEG itself.
TiffDirectory jpegDirectory(Bytes jpeg) {
    return {subfileType(true), F::shorts(Tag::Compression, {kOldJpeg}), jpegStream(std::move(jpeg))};
}

TiffDirectory rgbThumbnailDirectory(TiffDirectory more) {
    more.insert(more.end(), {subfileType(true), strips({rawRgbThumbnail()})});
    // 15 x 10 pixels of three bytes are the 450 bytes of rawRgbThumbnail; the two must change
    // together.
    return imageFields(15, 10, {8, 8, 8}, kUncompressed, std::move(more));
}

TiffDirectory sensorDirectory(uint32_t compression, F data) {
    return imageFields(kSensorWidth, kSensorHeight, {12}, compression, {subfileType(false), std::move(data)});
}

/// Adds the camera's name, the date and the Exif directory.
TiffDirectory shotWith(std::string_view make, std::string_view model, TiffDirectory fields, TiffDirectory exif = {}) {
    // Fields passed in `exif`, such as a maker note, stay in front of these.
    exif.insert(exif.end(),
                {F::text(Tag::DateTimeOriginal, kRawDate), F::shorts(Tag::ColorSpace, {1}),
                 F::longs(Tag::PixelXDimension, {kSensorWidth}), F::longs(Tag::PixelYDimension, {kSensorHeight})});
    fields.insert(fields.end(), {F::text(Tag::Make, make), F::text(Tag::Model, model), F::text(Tag::DateTime, kRawDate),
                                 F::pointer(Tag::ExifIfd, {exif})});
    return fields;
}

/// As Epson and Minolta store a JPEG.
Bytes withoutFirstByte(Bytes jpeg) {
    // Overwritten, not removed: FF D8 becomes 00 D8, and the size stays the same.
    jpeg[0] = 0;
    return jpeg;
}

void appendSegment(Bytes& jpeg, uint8_t marker, const Bytes& body) {
    append(jpeg, Bytes{0xFF, marker});
    // The length counts its own two bytes but not the marker: a body of 65 bytes gives 67.
    appendField(jpeg, body.size() + 2, 2, ByteOrder::Big);
    append(jpeg, body);
}

struct CiffRecord {
    uint16_t tag;
    Bytes data;
};

/// A CIFF heap: the records' data, then their directory, then the directory's offset.
Bytes ciffHeap(const std::vector<CiffRecord>& records, const std::vector<size_t>& directoryOrder) {
    Bytes heap;
    std::vector<size_t> offsets;
    for (const CiffRecord& record : records) {
        // Offsets count from the start of this heap, so a finished heap can be the data of a
        // record in another one without any change.
        offsets.push_back(heap.size());
        append(heap, record.data);
    }
    const size_t directory = heap.size();
    appendField(heap, directoryOrder.size(), 2, ByteOrder::Little);
    // The directory can list the records in another order than their data, or leave some out while
    // their data stays in the heap.
    for (const size_t index : directoryOrder) {
        appendField(heap, records[index].tag, 2, ByteOrder::Little);
        appendField(heap, records[index].data.size(), 4, ByteOrder::Little);
        appendField(heap, offsets[index], 4, ByteOrder::Little);
    }
    appendField(heap, directory, 4, ByteOrder::Little);
    return heap;
}

/// A heap of `size` bytes with one record.
Bytes ciffHeapOf(uint16_t tag, std::string_view text, size_t size) {
    // Two bytes for the count, ten for the one entry and four for the directory's offset. A heap
    // of 90 bytes thus has 74 for the text, padded with zeros; a longer text would be cut.
    constexpr size_t kDirectorySize = 16;
    Bytes data = bytesOf(text);
    data.resize(size - kDirectorySize);
    return ciffHeap({{tag, data}}, {0});
}

}  // namespace

// A decodable grey picture of exactly `size` bytes, with a comment segment as filler. `size` must
// cover the fixed segments, and the filler must fit a segment's two-byte length.
Bytes flatJpeg(uint16_t width, uint16_t height, size_t size) {
    Bytes jpeg{0xFF, 0xD8};
    // One byte for the table's number, 0, and 64 divisors of 1.
    Bytes quantization(65, 1);
    quantization[0] = 0;
    appendSegment(jpeg, 0xDB, quantization);
    Bytes frame{8, 0, 0, 0, 0, 1, 1, 0x11, 0};
    putField(frame, 1, height, 2, ByteOrder::Big);
    putField(frame, 3, width, 2, ByteOrder::Big);
    appendSegment(jpeg, 0xC0, frame);
    // Both Huffman tables have the one code 0, for "no difference" and "end of block": a block is two zero bits.
    for (const uint8_t table : {0x00, 0x10}) {
        // The table's class and number, 16 counts of codes by length, and one symbol, which stays
        // 0. The count set below says that there is one code of one bit.
        Bytes huffman(18);
        huffman[0] = table;
        huffman[1] = 1;
        appendSegment(jpeg, 0xC4, huffman);
    }
    Bytes scan;
    appendSegment(scan, 0xDA, {1, 1, 0, 0, 63, 0});
    // Four blocks share a byte: 160 x 120 pixels are 20 x 15 = 300 blocks, in 75 bytes.
    append(scan, Bytes(ceilDiv(ceilDiv<int>(width, 8) * ceilDiv<int>(height, 8), 4)));
    append(scan, Bytes{0xFF, 0xD9});

    // The scan is built first because its size is needed here; the 4 are this segment's marker and
    // length. For rawThumbnail that leaves 900 - 128 - 87 - 4 = 681 bytes of text.
    appendSegment(jpeg, 0xFE, prose(size - jpeg.size() - scan.size() - 4));
    append(jpeg, scan);
    return jpeg;
}

Bytes rawThumbnail() {
    return flatJpeg(160, 120, 900);
}

Bytes rawPreview() {
    return flatJpeg(640, 480, 5000);
}

Bytes rawRgbThumbnail() {
    return noise(15 * 10 * 3, 1510);
}

// Has the first and last marker of a JPEG around bytes that do not decode. Below 4 bytes the
// markers would overlap.
Bytes codedNoise(size_t size, uint64_t seed) {
    Bytes bytes = noise(size, seed);
    put(bytes, 0, Bytes{0xFF, 0xD8});
    put(bytes, size - 2, Bytes{0xFF, 0xD9});
    return bytes;
}

TiffDirectory imageFields(uint32_t width, uint32_t height, std::vector<uint32_t> bitsPerSample, uint32_t compression,
                          TiffDirectory more) {
    // The sample count follows from the list of bit depths, and three samples mean RGB (2), other
    // counts grey (1).
    const auto samples = static_cast<uint32_t>(bitsPerSample.size());
    more.insert(more.end(),
                {F::shorts(Tag::ImageWidth, {width}), F::shorts(Tag::ImageLength, {height}),
                 F::shorts(Tag::BitsPerSample, bitsPerSample), F::shorts(Tag::Compression, {compression}),
                 F::shorts(Tag::Photometric, {samples == 3 ? 2u : 1u}), F::shorts(Tag::SamplesPerPixel, {samples})});
    return more;
}

Bytes tiffFile(uint32_t width, uint32_t height, const TiffOptions& options, uint64_t seed) {
    constexpr uint32_t kRowsPerStrip = 16;
    const Bytes pixels = noise(size_t{width} * height * 3, seed);
    // 16 rows a strip: a width of 100 gives strips of 4800 bytes. Starting from size_t keeps the
    // product from wrapping at 32 bits.
    const size_t stripSize = size_t{width} * 3 * kRowsPerStrip;
    std::vector<Bytes> pieces;
    for (size_t at = 0; at < pixels.size(); at += stripSize) {
        const ByteView strip = ByteView(pixels).from(at, stripSize);
        pieces.emplace_back(strip.begin(), strip.end());
    }
    const TiffDirectory picture = imageFields(width, height, {8, 8, 8}, kUncompressed,
                                              {strips(pieces), F::shorts(Tag::RowsPerStrip, {kRowsPerStrip})});
    return buildTiff({shotWith("Scanner", "Flatbed", picture)}, options);
}

Bytes nefFile(size_t sensorBytes, uint64_t seed) {
    constexpr uint32_t kNikonCompression = 34713;
    Bytes note = bytesOf("Nikon\0\x02\x10\0\0"s);
    // The note holds a complete TIFF after a prefix of 10 bytes. Its offsets count from its own
    // header, not from the start of the outer file.
    append(note, buildTiff({{F::pointer(Tag{0x0011}, {jpegDirectory(rawThumbnail())})}}, {.order = ByteOrder::Big}));
    const F subs = F::pointer(Tag::SubIfds, {jpegDirectory(rawPreview()),
                                             sensorDirectory(kNikonCompression, strips({noise(sensorBytes, seed)}))});
    return buildTiff(
        {shotWith("NIKON CORPORATION", "NIKON D70", rgbThumbnailDirectory({subs}), {F::bytes(Tag::MakerNote, note)})},
        {.order = ByteOrder::Big});
}

Bytes dngFile(size_t sensorBytes, uint64_t seed) {
    // Two tiles of half the size each, so an odd `sensorBytes` loses one byte. `~seed` gives the
    // second tile a noise seed of its own.
    const F tiles = F::data(Tag::TileOffsets, Tag::TileByteCounts,
                            {codedNoise(sensorBytes / 2, seed), codedNoise(sensorBytes / 2, ~seed)});
    const TiffDirectory preview = imageFields(640, 480, {8}, kJpeg, {subfileType(true), strips({rawPreview()})});
    // The sensor comes before the preview here and after it in nefFile, so a reader cannot go by
    // position and must look at the fields.
    const F subs = F::pointer(Tag::SubIfds, {sensorDirectory(kJpeg, tiles), preview});
    return buildTiff(
        {shotWith("Canon", "Canon EOS 20D",
                  rgbThumbnailDirectory({subs, F::bytes(Tag::DngVersion, {1, 1, 0, 0}, tiff::Type::Byte)}))});
}

Bytes cr2File(size_t sensorBytes, uint64_t seed) {
    // Four directories in a chain: preview, thumbnail, a small uncompressed picture of 50 * 40 * 3
    // = 6000 bytes, and the sensor data, which comes without dimensions.
    return buildTiff(
        {shotWith("Canon", "Canon EOS 350D", imageFields(640, 480, {8, 8, 8}, kOldJpeg, {strips({rawPreview()})})),
         {jpegStream(rawThumbnail())},
         imageFields(50, 40, {8, 8, 8}, kUncompressed, {strips({noise(50 * 40 * 3, ~seed)})}),
         {F::shorts(Tag::Compression, {kOldJpeg}), strips({codedNoise(sensorBytes, seed)})}},
        {.afterHeader = "CR\x02\0\0\0\0\0"s});
}

Bytes orfFile(size_t sensorBytes, uint64_t seed) {
    // The note's offsets count from its own start, like those of a TIFF file with a header of 12 bytes.
    const F settings = F::pointer(Tag{0x2020}, {{F::data(Tag{0x0101}, Tag{0x0102}, {rawPreview()})}}, tiff::Type::Ifd);
    Bytes note = buildTiff({{F::bytes(Tag{0x0100}, rawThumbnail()), settings}}, {.afterHeader = "...."});
    // Replaces the 12 header bytes, 8 of TIFF and 4 of filler, by 12 others, so every offset in
    // the note stays right.
    put(note, 0, bytesOf("OLYMPUS\0II\x03\0"s));
    const TiffDirectory sensor = sensorDirectory(kUncompressed, strips({noise(sensorBytes, seed)}));
    return buildTiff({shotWith("OLYMPUS IMAGING CORP.", "E-410", sensor, {F::bytes(Tag::MakerNote, note)})},
                     {.magic = 0x4F52});
}

Bytes arwFile(size_t sensorBytes, uint64_t seed) {
    constexpr uint32_t kSonyCompression = 32767;
    TiffDirectory first = jpegDirectory(rawPreview());
    // The main directory describes the preview; the sensor data is reached only through this
    // pointer.
    first.push_back(F::pointer(Tag::SubIfds, {sensorDirectory(kSonyCompression, strips({noise(sensorBytes, seed)}))}));
    first.push_back(F::bytes(Tag::DngPrivateData, Bytes(4), tiff::Type::Byte));
    return buildTiff({shotWith("SONY", "DSLR-A330", first), jpegDirectory(rawThumbnail())});
}

Bytes erfFile(size_t sensorBytes, uint64_t seed) {
    // The note is given as fields, unlike the finished TIFF in nefFile, and its preview has the
    // first byte zeroed.
    const F note =
        F::makerNote("EPSON\0\x01\0"s, {F::bytes(Tag{0x0280}, withoutFirstByte(rawPreview()), tiff::Type::Byte)});
    const F subs = F::pointer(Tag::SubIfds, {sensorDirectory(kUncompressed, strips({noise(sensorBytes, seed)}))});
    return buildTiff({shotWith("SEIKO EPSON CORP.", "R-D1", rgbThumbnailDirectory({subs}), {note})},
                     {.order = ByteOrder::Big});
}

Bytes mrwFile(size_t sensorBytes, uint64_t seed) {
    constexpr size_t kTiffAt = 140;
    const F note = F::makerNote("", {F::data(Tag{0x0088}, Tag{0x0089}, {withoutFirstByte(rawThumbnail())})});
    // Has dimensions but no strips: the sensor data is found by its place after the MRM block.
    const TiffDirectory sensor = imageFields(kSensorWidth, kSensorHeight, {12}, kUncompressed);
    const Bytes tiff =
        buildTiff({shotWith("Minolta Co., Ltd.", "DiMAGE 7", sensor, {note})}, {.order = ByteOrder::Big});

    Bytes file;
    const auto beginBlock = [&file](const std::string& name, size_t size) {
        append(file, bytesOf('\0' + name));
        appendField(file, size, 4, ByteOrder::Big);
    };
    // A block's size leaves out its own 8-byte header. MRM spans everything up to the sensor data,
    // which starts at 140 + `tiff.size()`.
    beginBlock("MRM", kTiffAt - 8 + tiff.size());
    // PAD's content runs from 16 to 132, which is 116 bytes; the TTW header then ends at 140,
    // where the TIFF begins.
    beginBlock("PAD", kTiffAt - 24);
    file.resize(kTiffAt - 8);
    beginBlock("TTW", tiff.size());
    append(file, tiff);
    append(file, noise(sensorBytes, seed));
    return file;
}

Bytes rafFile(size_t sensorBytes, uint64_t seed) {
    constexpr size_t kJpegFieldsAt = 84;
    constexpr size_t kJpegAt = 148;
    Bytes exif = bytesOf("Exif\0\0"s);
    append(exif, buildTiff({shotWith("FUJIFILM", "FinePix S5Pro", {}), jpegDirectory(rawThumbnail())}));
    Bytes jpeg{0xFF, 0xD8};
    appendSegment(jpeg, 0xE1, exif);
    const Bytes preview = rawPreview();
    // Skips the preview's own FF D8, since the JPEG has already begun with one ahead of the Exif
    // segment.
    append(jpeg, ByteView(preview).from(2));

    Bytes file = bytesOf("FUJIFILMCCD-RAW 0201FF383501FinePix S5Pro");
    // Only 41 bytes exist so far, so putField and put have to extend the file to the positions
    // they write. Offset and length of the JPEG stand side by side, at 84 and 88.
    putField(file, kJpegFieldsAt, kJpegAt, 4, ByteOrder::Big);
    putField(file, kJpegFieldsAt + 4, jpeg.size(), 4, ByteOrder::Big);
    put(file, kJpegAt, jpeg);
    append(file, noise(sensorBytes, seed));
    return file;
}

Bytes crwFile(size_t sensorBytes, uint64_t seed, bool withThumbnail) {
    Bytes imageInfo;
    for (const uint32_t field : {kSensorWidth, kSensorHeight, 0u, 0u, 8u, 24u, 1u}) {
        appendField(imageInfo, field, 4, ByteOrder::Little);
    }
    // The sizes are those of real files: readers know this directory by them.
    const Bytes properties = ciffHeap({{0x180E, Bytes(12)},
                                       {0x1810, imageInfo},
                                       {0x0816, Bytes(32)},
                                       {0x0817, Bytes(32)},
                                       {0x0805, Bytes(256)},
                                       {0x3003, ciffHeap({{0x1814, {}}}, {0})},
                                       {0x2804, ciffHeapOf(0x0815, "CRW:EOS D30 CMOS RAW", 90)},
                                       {0x2807, ciffHeapOf(0x080A, "Canon\0Canon EOS D30"s, 178)},
                                       {0x300B, ciffHeapOf(0x10B4, "\x01", 18)}},
                                      {1, 0, 2, 3, 4, 5, 6, 7, 8});

    // The 0x1A after "II" is this header's length, 26 bytes. The root heap starts right there, and
    // its offsets count from that point.
    Bytes file = bytesOf("II\x1A\0\0\0HEAPCCDR\x02\0\x01\0\0\0\0\0\0\0\0\0"s);
    const std::vector<CiffRecord> root{
        {0x2005, noise(sensorBytes, seed)}, {0x2007, rawPreview()}, {0x2008, rawThumbnail()}, {0x300A, properties}};
    // Without a thumbnail only the directory entry of 0x2008 goes; its JPEG bytes remain in the
    // heap, where a search by content can still find them.
    append(file, withThumbnail ? ciffHeap(root, {0, 1, 2, 3}) : ciffHeap(root, {0, 1, 3}));
    return file;
}

}  // namespace Reassembly::test
