#include "carving/carvers/CarverCases.h"
#include "carving/carvers/MpegFrameHeader.h"
#include "carving/carvers/SequentialCarverExe.h"
#include "carving/carvers/SequentialCarverMp3.h"
#include "carving/carvers/SequentialCarverQt.h"
#include "carving/carvers/SequentialCarverRiff.h"
#include "carving/carvers/SequentialCarverZip.h"

namespace Reassembly::test {
namespace {

/// Records that take `size` bytes in all.
Bytes zipLocal(size_t size) {
    Bytes record = patched(patched(Bytes(size), 0, "PK\3\4"), 18, u32le(size - 30 - 5 - 3));
    return patched(record, 26, Bytes{5, 0, 3, 0});
}
Bytes zipCentral(size_t size) {
    return patched(patched(Bytes(size), 0, "PK\1\2"), 28, joined({{5, 0, 3, 0}, u32le(size - 46 - 5 - 3)}));
}
const Bytes kZipDescriptor = patched(Bytes(16), 0, "PK\7\10");
const Bytes kZipEnd = patched(Bytes(22), 0, "PK\5\6");

TEST(ZipCarver, WalksTheRecordsToTheEndRecord) {
    const Bytes real = sampleZip();
    expectEndAtByte(SequentialCarverZip(), real, EndFound, real.size());

    const Bytes records = joined({zipLocal(1020), zipLocal(1000), zipCentral(600), zipCentral(100)});
    expectCarves(
        SequentialCarverZip(),
        {{"records across block ends", joined({records, kZipEnd}), {EndFound, 5}},
         {"the end record ends a block", joined({zipLocal(430), zipCentral(60), kZipEnd}), {EndFound, 1}},
         {"a spanning marker", joined({bytesOf("PK00"), records, kZipEnd}), {EndFound, 5}},
         {"a data descriptor", joined({zipLocal(600), kZipDescriptor, zipCentral(60), kZipEnd}), {EndFound, 1}},
         {"no end record", records, {Stop, 5}},
         {"a local record in the directory", joined({records, zipLocal(600), kZipEnd}), {Stop, 5}},
         {"a size that wraps to the record", patched(records, 1020 + 18, u32le(-38)), {Stop, 1}},
         {"a record beyond the edge", records, {NeedMoreBlocks, 1}, {.edge = 3}},
         {"a signature across the edge", joined({zipLocal(1022), zipLocal(99)}), {NeedMoreBlocks, 0}, {.edge = 2}},
         {"a record beyond the medium", records, {Stop, 1}, {.edge = 3, .moreToLoad = false}}});
}

TEST(MpegFrameHeader, GivesTheLengthOfAFrame) {
    const std::tuple<const char*, uint32_t, std::optional<uint32_t>> cases[] = {
        {"MPEG-1 Layer III, 128 kbit/s, 44100 Hz", 0xFFFB9000, 417},
        {"the same, padded", 0xFFFB9200, 418},
        {"MPEG-1 Layer II, 384 kbit/s, 32000 Hz", 0xFFFDE800, 1728},
        {"MPEG-1 Layer I, 32 kbit/s, 44100 Hz: 8.7 slots", 0xFFFF1000, 32},
        {"the same, padded", 0xFFFF1200, 36},
        {"MPEG-2 Layer III, 8 kbit/s, 22050 Hz", 0xFFF31000, 26},
        {"MPEG-2 Layer II, 160 kbit/s, 16000 Hz", 0xFFF5E800, 1440},
        {"MPEG-2 Layer I, 256 kbit/s, 24000 Hz", 0xFFF7E400, 512},
        {"MPEG-2.5 Layer III, 32 kbit/s, 11025 Hz", 0xFFE34000, 208},
        {"MPEG-2.5 Layer III, 32 kbit/s, 12000 Hz", 0xFFE34400, 192},
        {"MPEG-2.5 Layer III, 32 kbit/s, 8000 Hz", 0xFFE34800, 288},
        {"reserved version", 0xFFEB9000, {}},
        {"reserved layer", 0xFFF99000, {}},
        {"free format", 0xFFFB0000, {}},
        {"reserved bitrate", 0xFFFBF000, {}},
        {"reserved sampling rate", 0xFFFB9C00, {}},
    };
    for (const auto& [what, bits, length] : cases) EXPECT_EQ(MpegFrameHeader(bits).frameLength(), length) << what;
}

TEST(Mp3Carver, WalksTheFramesOfARealFile) {
    const Bytes mp3 = sampleMp3();
    for (const int32_t blockSize : kBlockSizes) {
        const Carve wholeBlocks{Stop, std::ssize(mp3) / blockSize - 1};
        expectCarves(SequentialCarverMp3(), {{"", mp3, wholeBlocks, {.blockSize = blockSize}}});
    }
}

TEST(Mp3Carver, StopsAtTheFirstFrameThatIsNotValid) {
    const Bytes frames = buildMpegFrames(0xFFFB9000, 417, 10);  // 4170 bytes, into block 8
    const auto tag = [](size_t size) { return patched(Bytes(size), 0, "ID3"); };
    expectCarves(SequentialCarverMp3(),
                 {{"no sync", frames, {Stop, 7}},
                  {"a reserved value", joined({frames, u32be(0xFFFBF000)}), {Stop, 8}},
                  {"after a tag", joined({tag(5 * 512 - 1), frames}), {Stop, 12}},
                  {"after too long a tag", joined({tag(5 * 512), frames}), {Stop, 0}},
                  {"a tag up to the edge", tag(2000), {NeedMoreBlocks, 1}, {.edge = 2}},
                  {"frames up to the edge", frames, {NeedMoreBlocks, 3}, {.edge = 4}},
                  {"frames up to the medium's end", frames, {Stop, 3}, {.edge = 4, .moreToLoad = false}}});
}

TEST(RiffCarver, StopsWhereTheLastKnownChunkBegins) {
    const Bytes real = sampleWav();
    expectEndAtByte(SequentialCarverRiff(), real, Stop, ByteView(real).text().rfind("LIST"));

    const Bytes avi = joined(
        {bytesOf("RIFFxxxxAVI "), buildRiffChunk("LIST", Bytes(65'536 - 20)), buildRiffChunk("idx1", Bytes(1000))});
    expectEndAtByte(SequentialCarverRiff(), avi, Stop, 65'536);
    expectCarves(SequentialCarverRiff(),
                 {{"another form", patched(avi, 8, "WEBP"), {Stop, 0}},
                  {"a size that leads back", joined({avi, bytesOf("JUNK"), u32le(-8)}), {Stop, 127}},
                  {"a chunk beyond the edge", avi, {NeedMoreBlocks, 128}, {.edge = 129}},
                  {"a chunk beyond the medium", avi, {Stop, 128}, {.edge = 129, .moreToLoad = false}}});
}

TEST(QuickTimeCarver, StopsBeforeTheLastAtom) {
    const Bytes movie = buildQuickTime(70'000);
    expectEndAtByte(SequentialCarverQt(), movie, Stop, movie.size() - 32 - 1);

    const Bytes data = buildAtom("mdat", Bytes(1024 - 8));
    const Bytes children =
        joined({buildAtom("mvhd", Bytes(1100)), buildAtom("trak", Bytes(1000)), buildAtom("udta", {})});
    const Bytes atoms = joined({data, buildAtom("moov", children), data});
    const size_t secondChild = 1024 + 8 + 1108;
    expectCarves(SequentialCarverQt(),
                 {{"three atoms", atoms, {Stop, 6}},
                  {"ftyp comes first", joined({buildAtom("ftyp", Bytes(12)), atoms}), {Stop, 0}},
                  {"an unknown child", patched(atoms, secondChild + 4, "what"), {Stop, 1}},
                  {"a child that overruns", patched(atoms, secondChild, u32be(2000)), {Stop, 1}},
                  {"a child too large to be one", patched(atoms, secondChild, u32be(9000)), {Stop, 6}},
                  {"a size that leads back", joined({atoms, u32be(-1024), bytesOf("free")}), {Stop, 6}},
                  {"an atom beyond the edge", atoms, {NeedMoreBlocks, 6}, {.edge = 7}},
                  {"a child beyond the edge", atoms, {NeedMoreBlocks, 4}, {.edge = 5}}});
}

TEST(ExeCarver, StopsAtThePeSignature) {
    const Bytes program = buildExe(40'000);
    expectEndAtByte(SequentialCarverExe(), program, Stop, 40'004);
    expectCarves(SequentialCarverExe(),
                 {{"no DOS header", patched(program, 0, "ZM"), {Stop, 0}},
                  {"no PE signature", patched(program, 40'000, "NE"), {Stop, 0}},
                  {"a negative offset", patched(program, 0x3C, u32le(-4)), {Stop, 0}},
                  {"beyond the edge", program, {NeedMoreBlocks, 0}, {.edge = 10}},
                  {"beyond the medium", program, {Failure, 0}, {.edge = 10, .moreToLoad = false}}});
}

}  // namespace
}  // namespace Reassembly::test
