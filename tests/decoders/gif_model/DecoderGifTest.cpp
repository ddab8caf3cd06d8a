/*
 * Checks where the decoder finds the end of a GIF, first on real animations and then on streams
 * put together by hand. The hand-made ones place a few blocks between a fixed header and the
 * trailer, and DiagnosticCapture collects the message that a refusal writes.
 */
#include "decoders/gif_model/DecoderGif.h"

#include <gtest/gtest.h>

#include "support/DiagnosticCapture.h"
#include "support/Shell.h"

namespace Reassembly::test {
namespace {

Bytes joined(std::initializer_list<Bytes> pieces) {
    Bytes whole;
    for (const Bytes& piece : pieces) append(whole, piece);
    return whole;
}

// Seven zero bytes follow the signature as screen descriptor; its cleared flags announce no global
// colour table.
const Bytes kHeader = joined({bytesOf("GIF87a"), Bytes(7)});
const Bytes kTrailer{0x3B};

/// One row of pixels, with sub-blocks that take 256 bytes each.
Bytes image(uint8_t width, size_t subBlocks) {
    // Each run of 256 bytes of 255 reads as a length of 255 and its data, and the single 0 ends
    // the chain.
    return joined({{0x2C, 0, 0, 0, 0, width, 0, 1, 0, 0, 8}, Bytes(256 * subBlocks, 255), {0}});
}

TEST(DecoderGif, MeasuresAnAnimationWithLocalTablesAndAComment) {
    const Bytes gif = run("convert -comment hello -delay 5 rose: \\( rose: -negate \\) -loop 0 gif:-");
    RecoveredFile result(FileType::Gif);
    EXPECT_FALSE(DecoderGif().decode(gif, DecodeProperties, result, 512));
    EXPECT_TRUE(DecoderGif().decode(joined({gif, noise(500)}), DecodeFileSize, result, 512));
    EXPECT_EQ(result.fileSize, gif.size());

    // Two files back to back count as one, up to the last trailer before the noise.
    EXPECT_EQ(DecoderGif::findEnd(joined({gif, gif, noise(500)})), 2 * gif.size());
    for (size_t cut = 0; cut < gif.size(); ++cut) ASSERT_FALSE(DecoderGif::findEnd(ByteView(gif).from(0, cut))) << cut;
}

TEST(DecoderGif, JudgesTheBlocksBeforeTheTrailer) {
    const std::tuple<Bytes, bool, std::string_view> cases[] = {
        {{}, true, ""},
        {{0, 0}, true, ""},
        {joined({{0, 0}, image(1, 1), {0}}), false, ""},
        {{0x42}, false, ""},
        {image(1, 2), true, ""},
        {image(1, 3), false, " Max data error\n"},
        {image(0, 1), false, " error ID Height or Width greater than image or 0 \n"},
    };
    for (const auto& [blocks, sound, message] : cases) {
        const DiagnosticCapture log;
        const Bytes gif = joined({kHeader, blocks, kTrailer});
        // A missing end becomes 0, which no sound case can give because the header alone has 13
        // bytes.
        EXPECT_EQ(DecoderGif::findEnd(gif).value_or(0), sound ? gif.size() : 0) << blocks.size();
        EXPECT_EQ(log.text(), message);
    }
}

}  // namespace
}  // namespace Reassembly::test
