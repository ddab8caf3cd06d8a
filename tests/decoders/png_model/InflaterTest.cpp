/*
 * Tests `inflate`, which hands its output to a callback piece by piece. One helper joins the
 * pieces, and another packs handwritten bits into a zlib stream, so that a test can spell out
 * codes a compressor would not write. Round trips cover sound data, and a table of broken streams
 * covers refusal.
 */
#include "decoders/png_model/Inflater.h"

#include <gtest/gtest.h>

#include <bit>

#include "support/PngBuilder.h"

namespace Reassembly::test {
namespace {

std::optional<Bytes> inflated(ByteView stream) {
    Bytes output;
    if (!inflate(stream, [&](ByteView piece) { return append(output, piece), true; })) return std::nullopt;
    return output;
}

/// A zlib header and then these bits, in the order of the stream. Blanks are for the reader.
Bytes streamOf(std::string_view bits) {
    Bytes stream{0x78, 0x01};
    size_t count = 0;
    for (const char bit : bits) {
        if (bit == ' ') continue;
        if (count % 8 == 0) stream.push_back(0);
        // Deflate fills a byte from its lowest bit up: "1 10" becomes 0b011, a final block of type
        // 1. Unused bits of the last byte stay 0, and no checksum follows.
        stream.back() |= (bit - '0') << count++ % 8;
    }
    return stream;
}

TEST(Inflater, UndoesGzipForEveryKindOfBlock) {
    // Byte n is 2^n times rarer than byte 0, which gives codes of every length.
    Bytes skewed = noise(200'000);
    // The byte at i + 1 is still unchanged when byte i is overwritten, so the 16 bits read are
    // noise: 0b1000 gives 3.
    for (size_t i = 0; i < skewed.size(); ++i) skewed[i] = std::countr_zero(ByteView(skewed).u16le(i));
    Bytes farRepeats;
    for (int i = 0; i < 5; ++i) append(farRepeats, noise(32'000));

    for (const Bytes& plain :
         {Bytes(), bytesOf("abcabcabc"), Bytes(300'000, 7), noise(200'000), prose(300'000), skewed, farRepeats}) {
        EXPECT_TRUE(inflated(zlibStream(plain)) == plain) << plain.size();
    }
}

TEST(Inflater, ADistanceBeforeTheStartYieldsZeros) {
    // Fixed codes: "A", three bytes from 4 back, three from 32,768 back, the end.
    EXPECT_EQ(inflated(streamOf("1 10  01110001  0000001 00011  0000001 11101 1111111111111  0000000")),
              (Bytes{'A', 0, 0, 0, 0, 0, 0}));
}

TEST(Inflater, RefusesBrokenStreams) {
    const Bytes sound = zlibStream(prose(2000));
    const auto changed = [&](size_t at, uint8_t value) {
        Bytes stream = sound;
        stream[at] = value;
        return stream;
    };
    // Behind a first byte of 0x78, 0x20 keeps the header check valid, as 0x7820 is 992 * 31, so
    // the dictionary bit alone is to blame. The repeat past the last length asks for 138 + 138
    // lengths where 257 + 1 are declared.
    const std::pair<const char*, Bytes> cases[] = {
        {"no blocks", streamOf("")},
        {"another method", changed(0, 0x77)},
        {"a preset dictionary", changed(1, 0x20)},
        {"cut short", Bytes(sound.begin(), sound.end() - 8)},
        {"no final block", streamOf("0 10 0000000")},
        {"block type 3", streamOf("1 11 0000000")},
        {"a stored block with nothing behind it", {0x78, 0x01, 1, 1, 0, 0xFE, 0xFF, 'A'}},
        {"length symbol 286", streamOf("1 10 11000110 00000 0000000")},
        {"distance symbol 30", streamOf("1 10 0000001 11110 0000000 00000000 00000000")},
        {"a repeat of no length", streamOf("1 01 00000 00000 0000  100 100 000 000  0 00 00000000")},
        {"a repeat past the last length", streamOf("1 01 00000 00000 0000  000 000 100 100  1 1111111 1 1111111")},
        {"three codes of one bit", streamOf("1 01 00000 00000 0000  100 100 100 000  00000000")},
    };
    for (const auto& [name, stream] : cases) EXPECT_FALSE(inflated(stream)) << name;
    EXPECT_FALSE(inflate(sound, [](ByteView) { return false; }));
}

}  // namespace
}  // namespace Reassembly::test
