/*
 * Checks that a byte source joins chunks and fragments into one stream, remembers where bytes came
 * from and removes JPEG byte stuffing. Reading moves a position that can be saved and restored,
 * and consumed pieces can be discarded while reading goes on.
 */
#include "decoders/jpeg_model/JpegByteSource.h"

#include <gtest/gtest.h>

#include "support/Bytes.h"

namespace Reassembly::test {
namespace {

TEST(JpegByteSource, ReadsItsPiecesAsOneStream) {
    const Bytes first = {1, 2, 3};
    const Bytes second = {4, 5};
    JpegByteSource source(first);
    source.addChunk({});
    source.addFragment(Fragment(7));
    // A skip past the end fails without moving, so the next skip still starts at byte 0. In the
    // same way, reading two bytes with one left gives 0 and leaves that byte for 0x0304 below.
    EXPECT_FALSE(source.skip(4));
    EXPECT_TRUE(source.skip(2));
    EXPECT_EQ(source.readU16(), 0);

    source.savePosition();
    source.addChunk(second);
    EXPECT_EQ(source.readU16(), 0x0304);
    source.restorePosition();
    EXPECT_EQ(source.consumed(), 2U);

    JpegByteSource rest;
    source.appendTo(rest);
    EXPECT_EQ(rest.total(), 3U);
    // The closing 0 is what a read at the end returns, and it does not count as consumed.
    for (const int expected : {3, 4, 5, 0}) EXPECT_EQ(rest.readByte(), expected);
    EXPECT_EQ(rest.consumed(), 3U);
}

TEST(JpegByteSource, TellsWhereAByteCameFrom) {
    const Bytes bytes(10);
    const MemoryBlock block(0, bytes);
    Fragment fragments[] = {Fragment(7), Fragment(30), Fragment(20)};
    JpegByteSource source;
    for (Fragment& fragment : fragments) {
        fragment.addBlock(&block);
        source.addFragment(fragment);
    }
    EXPECT_EQ(source.fragmentIdAt(0), 0);
    source.skip(12);
    EXPECT_EQ(source.fragmentIdAt(1), 30);
    EXPECT_EQ(source.fragmentIdAt(2), 7);
    source.discardConsumed();
    EXPECT_EQ(source.firstFragmentId(), 7);
    source.skip(18);
    EXPECT_EQ(source.fragmentIdAt(15), 20);

    JpegByteSource memory;
    memory.addChunk(bytes, 4);
    memory.skip(9);
    EXPECT_EQ(memory.fragmentIdAt(1), 2);
    EXPECT_EQ(memory.fragmentIdAt(2), 1);
}

TEST(JpegByteSource, UnstuffsUpToAMarkerWhereverThePiecesMeet) {
    const Bytes stream = {1, 0xFF, 0, 0xFF, 0, 2, 0xFF, 0xFF, 0xFF, 0, 3, 0xFF, 0xFF, 0xD9, 4};
    for (size_t cut = 0; cut < stream.size(); ++cut) {
        JpegByteSource source;
        Bytes data;
        for (const ByteView piece : {ByteView(stream).from(0, cut), ByteView(stream).from(cut)}) {
            source.addChunk(piece);
            // fillBits hands out data in runs and gives an empty one at a marker or when the piece
            // is used up. An 0xFF that ends a piece must outlive discardConsumed, because the next
            // piece decides whether it is data or a marker.
            for (ByteView bytes; !(bytes = source.fillBits()).empty();) append(data, bytes);
            source.discardConsumed();
        }
        EXPECT_EQ(data, (Bytes{1, 0xFF, 0xFF, 2, 0xFF, 3})) << cut;
        EXPECT_EQ(source.readU16(), 0xFFD9) << cut;
    }
}

}  // namespace
}  // namespace Reassembly::test
