#include "carving/carvers/CarverCases.h"
#include "carving/carvers/SequentialCarverBmp.h"
#include "carving/carvers/SequentialCarverGif.h"
#include "carving/carvers/SequentialCarverPng.h"
#include "support/PngBuilder.h"

namespace Reassembly::test {
namespace {

TEST(BmpCarver, FindsTheEndOnlyOfAPictureThatFitsItsBlock) {
    const Bytes bmp = samplePicture("bmp", "-resize 20x20");
    expectCarves(SequentialCarverBmp(), {{"larger than a block", bmp, {Stop, 0}},
                                         {"in a larger block", bmp, {EndFound, 0}, {.blockSize = 4096}},
                                         {"exactly a block", patched(bmp, 2, u32le(512)), {EndFound, 0}},
                                         {"one byte more", patched(bmp, 2, u32le(513)), {Stop, 0}},
                                         {"not a BMP", patched(bmp, 0, "XX"), {Stop, 0}, {.blockSize = 4096}}});
}

const Bytes kGifHeader = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
const Bytes kGifTrailer = {0x3B};

/// A chain of sub-blocks that takes `size` bytes with its terminator.
Bytes subBlocks(size_t size) {
    Bytes chain;
    while (chain.size() + 1 < size) {
        const size_t left = size - chain.size() - 2;
        const size_t length = left > 255 ? 200 : left;
        chain.push_back(length);
        chain.resize(chain.size() + length, 0x55);
    }
    chain.push_back(0);
    return chain;
}

Bytes gifComment(size_t size) {
    return joined({{0x21, 0xFE}, subBlocks(size - 2)});
}

Bytes gifImage(size_t size, uint8_t side = 200) {
    return joined({{0x2C, 0, 0, 0, 0, side, 0, side, 0, 0, 8}, subBlocks(size - 11)});
}

Bytes gifOfSize(size_t size) {
    return joined({kGifHeader, gifImage(size - kGifHeader.size() - 1), kGifTrailer});
}

TEST(GifCarver, FindsTheEndOfRealFiles) {
    // The second is an animation, with extensions and local colour tables.
    for (const char* options : {"", "-crop 4x2@ +repage -set delay 10"}) {
        const Bytes gif = samplePicture("gif", options);
        expectEndAtByte(SequentialCarverGif(), gif, EndFound, gif.size() - 1);
    }
}

TEST(GifCarver, WalksItemByItem) {
    const Bytes twoBlocks = joined({kGifHeader, gifComment(1024 - kGifHeader.size())});
    const Bytes toSecondImage = joined({twoBlocks, gifImage(1024)});
    const Bytes descriptorAtEdge = joined({kGifHeader, gifComment(1020 - kGifHeader.size()), gifImage(600)});
    expectCarves(
        SequentialCarverGif(),
        {{"the trailer ends a block", gifOfSize(1024), {EndFound, 1}},
         {"the trailer begins a block", gifOfSize(1025), {EndFound, 2}},
         {"another GIF appended", joined({gifOfSize(1025), gifOfSize(1000)}), {EndFound, 3}},
         {"another GIF in the next block", joined({gifOfSize(1024), gifOfSize(1000)}), {EndFound, 1}},
         {"two stray zeros", joined({toSecondImage, {0, 0}, gifImage(600), kGifTrailer}), {EndFound, 5}},
         {"three stray zeros", joined({toSecondImage, {0, 0, 0}, gifImage(600), kGifTrailer}), {Stop, 1}},
         {"a foreign byte", joined({toSecondImage, {0x77}}), {Stop, 1}},
         {"an image without pixels", joined({toSecondImage, gifImage(600, 0), kGifTrailer}), {Stop, 3}},
         {"too much data for its pixels", joined({toSecondImage, gifImage(600, 2), kGifTrailer}), {Stop, 3}},
         {"an endless extension", joined({twoBlocks, gifComment(3 << 20), kGifTrailer}), {Stop, 1}, {.edge = 4200}},
         {"no screen width", patched(gifOfSize(900), 6, Bytes{0}), {Failure, 0}},
         {"no signature", patched(gifOfSize(900), 4, "8"), {Failure, 0}},
         {"data beyond the edge", toSecondImage, {NeedMoreBlocks, 1}, {.edge = 3}},
         {"data beyond the medium", toSecondImage, {Stop, 1}, {.edge = 3, .moreToLoad = false}},
         {"a descriptor across the edge", descriptorAtEdge, {NeedMoreBlocks, 1}, {.edge = 2}}});
}

/// A chunk that takes `size` bytes in all.
Bytes chunkOf(std::string_view type, size_t size = 12) {
    return pngChunk(type, Bytes(size - 12, 0x55));
}

/// The signature and chunks up to offset `size`.
Bytes pngUpTo(size_t size) {
    return joined({bytesOf("\x89PNG\r\n\x1A\n"), chunkOf("IHDR", 25), chunkOf("IDAT", size - 33)});
}

TEST(PngCarver, FindsTheEndOfARealFile) {
    const Bytes png = samplePicture("png");
    expectEndAtByte(SequentialCarverPng(), png, EndFound, png.size() - 1);
}

TEST(PngCarver, WalksChunkByChunk) {
    const Bytes end = chunkOf("IEND");
    const Bytes png = joined({pngUpTo(1024), chunkOf("IDAT", 1024), chunkOf("IDAT", 1024), end});
    const Bytes endAcrossBlocks = joined({pngUpTo(1016), end});
    expectCarves(SequentialCarverPng(), {{"IEND ends a block", joined({pngUpTo(1012), end}), {EndFound, 1}},
                                         {"IEND across blocks", endAcrossBlocks, {EndFound, 2}},
                                         {"IEND damaged", patched(endAcrossBlocks, 1025, "x"), {EndFound, 1}},
                                         {"IEND across the edge", endAcrossBlocks, {NeedMoreBlocks, 1}, {.edge = 2}},
                                         {"a damaged chunk", patched(png, 2500, "x"), {Stop, 3}},
                                         {"a type that is no word", patched(png, 2048 + 4, "ID4T"), {Stop, 1}},
                                         {"a hostile length", patched(png, 2048, u32be(0xFFFFFFF4)), {Stop, 1}},
                                         {"data beyond the edge", png, {NeedMoreBlocks, 3}, {.edge = 5}},
                                         {"the next chunk beyond the edge", png, {NeedMoreBlocks, 1}, {.edge = 4}},
                                         {"data beyond the medium", png, {Stop, 3}, {.edge = 5, .moreToLoad = false}}});
}

TEST(PngCarver, TakesChunksOfUpToFourMebibytes) {
    const auto withChunk = [](std::string_view type, size_t length) {
        return joined({pngUpTo(100), chunkOf(type, length + 12), chunkOf("IEND")});
    };
    const Placing placing{.blockSize = 32768};
    expectCarves(SequentialCarverPng(), {{"known", withChunk("IDAT", 0x400000), {EndFound, 128}, placing},
                                         {"unknown", withChunk("abcd", 0x3FFFFF), {EndFound, 128}, placing},
                                         {"unknown, too long", withChunk("abcd", 0x400000), {Stop, 0}, placing}});
}

}  // namespace
}  // namespace Reassembly::test
