/*
 * Tests the code that looks for the end of a raw file on a medium when just its first block is
 * known. `carve` lays a built file between noise and runs a finder over it; the answer pairs a
 * verdict with a block number. EndFound means that the last part was proved, Stop that the proof
 * went as far as the block named, and NeedMoreBlocks that the loaded data ran out. Stop at
 * `kStart` is the answer when nothing could be proved.
 */
#include <gtest/gtest.h>

#include "decoders/raw/end_finders/RawEndFinderArw.h"
#include "decoders/raw/end_finders/RawEndFinderCanon.h"
#include "decoders/raw/end_finders/RawEndFinderDng.h"
#include "decoders/raw/end_finders/RawEndFinderNef.h"
#include "decoders/raw/end_finders/RawEndFinderOrf.h"
#include "decoders/raw/end_finders/RawEndFinderTiff.h"
#include "support/MemoryMedium.h"
#include "support/RawFiles.h"

namespace Reassembly {
namespace {

using namespace test;
using enum CarveResult;
using tiff::Tag;
using F = TiffField;
using Finder = Carve (*)(const io::WindowReader&);

constexpr int32_t kBlockSize = 512;
constexpr BlockNumber kStart = 3;

// Drops the detected type from the result, which gives this finder the same signature as the
// others, as the `Finder` table needs.
Carve findTiffEnd(const io::WindowReader& file) {
    return RawEndFinderTiff::findEnd(file).carve;
}

/// Runs a finder over a file that lies at `kStart`, between noise.
template <class Find>
auto carve(Find find, const Bytes& file, uint32_t loadedBlocks = 0) {
    Bytes medium = noise(kStart * kBlockSize, 7);
    append(medium, file);
    append(medium, noise(4 * kBlockSize, 8));
    padTo(medium, kBlockSize);
    const MemoryWindow memory(medium, kBlockSize, loadedBlocks);
    return find(io::WindowReader(memory.window, kStart));
}

// Offset 511 gives block 3, and 512 gives block 4. Given the size of a file, it names the block of
// the byte after the last: 1,024 bytes give 5. The CRW test passes `size() - 1` to get the block
// of the last byte, here 4.
BlockNumber blockOf(size_t offset) {
    return kStart + static_cast<BlockNumber>(offset / kBlockSize);
}

/// The offset of the byte after `part`.
size_t endOf(const Bytes& part, const Bytes& file) {
    return std::ranges::search(file, part).end() - file.begin();
}

/// The file with the last byte of `part` changed.
Bytes withBrokenEnd(Bytes file, const Bytes& part) {
    file.at(endOf(part, file) - 1) ^= 1;
    return file;
}

// The fields of a 64 by 64 JPEG-compressed picture; `more` goes into the same directory.
TiffDirectory jpegStrips(std::vector<Bytes> strips, TiffDirectory more = {}) {
    more.push_back(F::data(Tag::StripOffsets, Tag::StripByteCounts, std::move(strips)));
    return imageFields(64, 64, {8}, tiff::kJpeg, std::move(more));
}

TEST(RawEndFinder, FollowsEachFormatAsFarAsItCanProve) {
    const Bytes nef = nefFile(), orf = orfFile(), arw = arwFile(), dng = dngFile(), cr2 = cr2File();
    const Bytes preview = rawPreview(), sensor = codedNoise(kSensorBytes);
    // A preview that was proved does not prove the end of the file, since sensor data may follow.
    // The verdict is therefore Stop, one block past the one that holds the byte after the preview.
    const auto beyond = [](const Bytes& part, const Bytes& file) {
        return Carve{Stop, blockOf(endOf(part, file)) + 1};
    };
    const Carve nothing{Stop, kStart};

    EXPECT_EQ(carve(RawEndFinderNef::findEnd, nef), beyond(preview, nef));
    EXPECT_EQ(carve(RawEndFinderNef::findEnd, withBrokenEnd(nef, preview)), nothing);
    EXPECT_EQ(carve(RawEndFinderArw::findEnd, arw), beyond(preview, arw));
    EXPECT_EQ(carve(RawEndFinderArw::findEnd, withBrokenEnd(arw, preview)), nothing);
    EXPECT_EQ(carve(RawEndFinderOrf::findEnd, orf), beyond(preview, orf));
    EXPECT_EQ(carve(RawEndFinderOrf::findEnd, withBrokenEnd(orf, preview)), nothing);
    EXPECT_EQ(carve(RawEndFinderOrf::findEnd, tiffFile()), nothing);

    EXPECT_EQ(carve(RawEndFinderDng::findEnd, dng), (Carve{EndFound, blockOf(dng.size())}));
    EXPECT_EQ(carve(RawEndFinderDng::findEnd, withBrokenEnd(dng, codedNoise(kSensorBytes / 2))), nothing);
    EXPECT_EQ(carve(RawEndFinderCanon::findCr2End, cr2), (Carve{EndFound, blockOf(cr2.size())}));
    // The sensor data come last in a CR2, so when their end is broken the proof still reaches the
    // block where they begin.
    EXPECT_EQ(carve(RawEndFinderCanon::findCr2End, withBrokenEnd(cr2, sensor)),
              (Carve{Stop, blockOf(cr2.size() - sensor.size())}));
}

TEST(RawEndFinder, FallsBackToTheJpegOfAMakerNote) {
    Bytes nef = nefFile();
    // The noise is as long as the preview it replaces, so the offsets in the directories stay
    // right and the JPEG data alone are gone. The finder is left with the thumbnail.
    put(nef, endOf(rawPreview(), nef) - rawPreview().size(), noise(rawPreview().size(), 9));
    EXPECT_EQ(carve(RawEndFinderNef::findEnd, nef), (Carve{Stop, blockOf(endOf(rawThumbnail(), nef)) + 1}));

    const F note = F::makerNote({"OLYMP\0\x01\0", 8}, {F::bytes(Tag{0x0100}, rawThumbnail())});
    const Bytes orf = buildTiff({{F::pointer(Tag::ExifIfd, {{note}})}});
    EXPECT_EQ(carve(RawEndFinderOrf::findEnd, orf), (Carve{Stop, blockOf(orf.size()) + 1}));
}

TEST(RawEndFinder, OnlyJpegDataProveTheEndOfATiff) {
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        const Bytes strips = buildTiff({jpegStrips({codedNoise(800), codedNoise(900)})}, {.order = order});
        EXPECT_EQ(carve(findTiffEnd, strips), (Carve{EndFound, blockOf(strips.size())}));

        const F stream = F::data(Tag::JpegOffset, Tag::JpegByteCount, {rawPreview()});
        const Bytes second = buildTiff({{F::text(Tag::Make, "Any")}, {stream}}, {.order = order});
        EXPECT_EQ(carve(findTiffEnd, second), (Carve{EndFound, blockOf(second.size())}));

        // Uncompressed strips have no marker that could confirm where they end, so even a sound
        // file proves nothing here. Data without a TIFF header are a Failure instead.
        EXPECT_EQ(carve(findTiffEnd, tiffFile(50, 50, {.order = order})), (Carve{Stop, kStart}));
    }
    EXPECT_EQ(carve(findTiffEnd, noise(2000)), (Carve{Failure, kStart}));
}

TEST(RawEndFinder, NeverCallsAFileCompleteBeforeItsLastPart) {
    // The directory comes after the strips, and its values run into a later block.
    const Bytes tiff = buildTiff({jpegStrips({codedNoise(800)}, {F::text(Tag::Model, std::string(600, 'm'))})},
                                 {.directoriesLast = true});
    // The strip is proved up to the second block, but the directory reaches further, so EndFound
    // at this block would cut the file.
    EXPECT_EQ(carve(findTiffEnd, tiff), (Carve{Stop, kStart + 1}));

    // The fourth directory is a preview, and the tiles come after it.
    const TiffDirectory tiles{F::data(Tag::TileOffsets, Tag::TileByteCounts, {codedNoise(9000)})};
    const Bytes dng =
        buildTiff({{F::pointer(Tag::SubIfds, {tiles, jpegStrips({rawThumbnail()}), jpegStrips({rawPreview()})})}});
    EXPECT_EQ(carve(RawEndFinderDng::findEnd, dng), (Carve{EndFound, blockOf(dng.size())}));
}

TEST(RawEndFinder, TellsTheMakersApart) {
    const auto by = [](std::string_view make, std::string_view model) {
        return buildTiff({{F::text(Tag::Make, make), F::text(Tag::Model, model)}});
    };
    // The maker alone does not decide: this Canon model stays a TIFF although a CR2 is told apart.
    // The type is reported even though the carve itself proves nothing.
    const std::pair<Bytes, FileType> cases[] = {
        {nefFile(), FileType::Nef},
        {cr2File(), FileType::Cr2},
        {arwFile(), FileType::Arw},
        {dngFile(), FileType::Dng},
        {by("SONY", "DSC-R1"), FileType::Dng},
        {by("RICOH", "GR"), FileType::Dng},
        {by("Canon", "LiDE"), FileType::Tiff},
        {tiffFile(), FileType::Tiff},
    };
    for (const auto& [file, type] : cases) {
        const auto finding = carve(RawEndFinderTiff::findEnd, file);
        EXPECT_EQ(finding.detectedType, type);
        EXPECT_EQ(finding.carve, (Carve{Stop, kStart}));
    }
}

TEST(RawEndFinder, FindsTheEndOfACrwWhereverItFallsInABlock) {
    // Growing the sensor data by one byte at a time moves the end of the file through the block,
    // with and without a thumbnail.
    for (size_t sensorBytes = 8000; sensorBytes < 8000 + kBlockSize; ++sensorBytes) {
        const Bytes crw = crwFile(sensorBytes, 1, /*withThumbnail=*/sensorBytes % 2 == 0);
        ASSERT_EQ(carve(RawEndFinderCanon::findCiffEnd, crw), (Carve{EndFound, blockOf(crw.size() - 1)}))
            << sensorBytes;
    }
    Bytes shifted = crwFile();
    // One byte more near the start moves the data behind it, so the offsets stored in the file no
    // longer fit.
    shifted.insert(shifted.begin() + 100, 0);
    EXPECT_EQ(carve(RawEndFinderCanon::findCiffEnd, shifted), (Carve{Stop, kStart}));
}

TEST(RawEndFinder, AsksForBlocksThatAreStillToCome) {
    EXPECT_EQ(carve(findTiffEnd, tiffFile(), 4), (Carve{NeedMoreBlocks, kStart}));
    EXPECT_EQ(carve(findTiffEnd, tiffFile(50, 50, {.directoriesLast = true}), 8), (Carve{NeedMoreBlocks, kStart}));
    EXPECT_EQ(carve(RawEndFinderNef::findEnd, nefFile(), 8), (Carve{NeedMoreBlocks, kStart}));
    EXPECT_EQ(carve(RawEndFinderArw::findEnd, arwFile(), 8), (Carve{NeedMoreBlocks, kStart}));
    EXPECT_EQ(carve(RawEndFinderCanon::findCiffEnd, crwFile(), 8), (Carve{NeedMoreBlocks, kStart}));
    // The parts before the sensor data are proved by then, so the block named is the one where
    // those data begin, not `kStart`.
    const Bytes cr2 = cr2File();
    EXPECT_EQ(carve(RawEndFinderCanon::findCr2End, cr2, 40),
              (Carve{NeedMoreBlocks, blockOf(cr2.size() - kSensorBytes)}));

    // But not when the next file has begun.
    Bytes twoFiles = crwFile();
    // Two blocks of the first file remain, and then the start of another follows. More blocks
    // could not complete the first one, so the finder must not wait for them.
    twoFiles.resize(2 * kBlockSize);
    append(twoFiles, crwFile());
    EXPECT_EQ(carve(RawEndFinderCanon::findCiffEnd, twoFiles, 8), (Carve{Stop, kStart}));
}

TEST(RawEndFinder, EndsOnLoopsAndDamage) {
    const Finder finders[] = {findTiffEnd,
                              RawEndFinderDng::findEnd,
                              RawEndFinderNef::findEnd,
                              RawEndFinderOrf::findEnd,
                              RawEndFinderArw::findEnd,
                              RawEndFinderCanon::findCr2End,
                              RawEndFinderCanon::findCiffEnd};
    constexpr uint32_t kFirstDirectory = 8;
    // The directory names itself as its child twice, so a walk that does not remember where it has
    // been would double its work at each level.
    const Bytes ownChild = buildTiff({{F::longs(Tag::SubIfds, {kFirstDirectory, kFirstDirectory})}});
    Bytes ownSuccessor = buildTiff({{F::text(Tag::Make, "Any")}});
    // "Any" with its NUL fits into the four value bytes of its entry, so nothing follows the
    // directory. The last four bytes of the file are the link to the next directory, which now
    // leads back to the first.
    putField(ownSuccessor, ownSuccessor.size() - 4, kFirstDirectory, 4, ByteOrder::Little);
    for (const Finder find : finders) {
        EXPECT_EQ(carve(find, ownChild), (Carve{Stop, kStart}));
        EXPECT_EQ(carve(find, ownSuccessor), (Carve{Stop, kStart}));
    }

    for (Bytes file : {nefFile(8000), dngFile(8000), orfFile(8000), arwFile(8000), cr2File(8000)}) {
        const Bytes directories(file.begin(), file.begin() + 700);
        for (uint64_t seed = 0; seed < 100; ++seed) {
            // The damage starts from the untouched copy each time, so it does not add up from seed
            // to seed and a failing seed can be repeated alone.
            put(file, 0, damaged(directories, 8, seed));
            // Coming back at all is half of the test; the other half is that the end never lies
            // before the start of the file.
            for (const Finder find : finders) ASSERT_GE(carve(find, file).endBlock, kStart);
        }
    }
}

}  // namespace
}  // namespace Reassembly
