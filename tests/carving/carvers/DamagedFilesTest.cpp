/*
 * Puts the carvers through input that no intact file gives: a start block outside the loaded
 * window, and sample files with altered bytes at the front. Both tests take one carver per file
 * type from the same map. The first skips the unconfigured JPEG carver and compares exact answers.
 * The second keeps its thirteen carvers for all samples and rounds, so state that one damaged file
 * leaves in a carver meets the next.
 */
#include <map>

#include "carving/carvers/CarverCases.h"
#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/SequentialCarverBmp.h"
#include "carving/carvers/SequentialCarverExe.h"
#include "carving/carvers/SequentialCarverGif.h"
#include "carving/carvers/SequentialCarverHtml.h"
#include "carving/carvers/SequentialCarverJpg.h"
#include "carving/carvers/SequentialCarverMp3.h"
#include "carving/carvers/SequentialCarverMsOffice.h"
#include "carving/carvers/SequentialCarverPdf.h"
#include "carving/carvers/SequentialCarverPng.h"
#include "carving/carvers/SequentialCarverQt.h"
#include "carving/carvers/SequentialCarverRawTiff.h"
#include "carving/carvers/SequentialCarverRiff.h"
#include "carving/carvers/SequentialCarverZip.h"
#include "support/DiagnosticCapture.h"

namespace Reassembly::test {
namespace {

using Carvers = std::map<FileType, std::shared_ptr<SequentialCarver>>;

/// The JPEG carver is not configured: the hypothesis test and the raw end finders have tests of their own.
Carvers carversByType() {
    using enum FileType;
    using std::make_shared;
    return {{Bmp, make_shared<SequentialCarverBmp>()},         {Exe, make_shared<SequentialCarverExe>()},
            {Gif, make_shared<SequentialCarverGif>()},         {Html, make_shared<SequentialCarverHtml>()},
            {Jpeg, make_shared<SequentialCarverJpg>()},        {Mp3, make_shared<SequentialCarverMp3>()},
            {Office, make_shared<SequentialCarverMsOffice>()}, {Pdf, make_shared<SequentialCarverPdf>()},
            {Png, make_shared<SequentialCarverPng>()},         {Mov, make_shared<SequentialCarverQt>()},
            {Tiff, make_shared<SequentialCarverRawTiff>()},    {Avi, make_shared<SequentialCarverRiff>()},
            {Zip, make_shared<SequentialCarverZip>()}};
}

TEST(AllCarvers, AnswerForAStartBlockThatIsNotLoaded) {
    const Bytes file = noise(4096);
    for (const auto& [type, carver] : carversByType()) {
        if (type == FileType::Jpeg) continue;
        const bool fails = type == FileType::Office || type == FileType::Exe || type == FileType::Html;
        // With an edge of 0, `carve` starts at block 8 and loads blocks 0 to 7, so the start block
        // is the first one missing. HTML fails even while more can be loaded; Office and Exe fail
        // only once the medium ends there.
        const Carve waiting{type == FileType::Html ? Failure : NeedMoreBlocks, 0};
        const Carve givingUp{fails ? Failure : Stop, 0};
        EXPECT_EQ(carve(*carver, file, {.edge = 0}), waiting) << static_cast<int>(type);
        EXPECT_EQ(carve(*carver, file, {.edge = 0, .moreToLoad = false}), givingUp) << static_cast<int>(type);
    }
}

TEST(AllCarvers, SurviveDamagedFiles) {
    using namespace KeywordLabel;
    constexpr std::string_view kLabels[] = {kJpegMarker, kPdfStream,     kWordEmbed, kPowerPointEmbed,
                                            kRootEntry,  kHtmlParagraph, kHtmlAnchor};
    constexpr uint32_t kRounds = 150;
    const DiagnosticCapture quiet;
    const Carvers carvers = carversByType();

    for (const auto& [name, type, whole] : sampleFiles()) {
        // `at` throws for a type that the map lacks, so a new kind of sample needs a carver there.
        SequentialCarver& carver = *carvers.at(type);
        // The front is 64 << 0 to 64 << 5 bytes long, so a sample must hold at least 2048 bytes.
        for (uint32_t round = 0; round < kRounds; ++round) {
            // Most of the structure is at the front.
            const Bytes front = damaged({whole.begin(), whole.begin() + (64 << round % 6)}, 1 + round % 8, round);
            const MemoryWindow memory(patched(whole, 0, front), 512, round % 3 == 0 ? 4 + round : 0);

            // Any result will do, as long as the call returns and the end is not before the start
            // block.
            EXPECT_GE(carver.carveFromHeader(memory.window, 0).endBlock, 0) << name << ", round " << round;
            for (const std::string_view label : kLabels) {
                // Even rounds hit near the block's start, odd ones near its end: round 1 gives
                // 511, round 149 gives 363.
                const uint32_t hitOffset = round % 2 == 0 ? round : 512 - round;
                EXPECT_GE(carver.carveFromKeyword(memory.window, 0, label, hitOffset).endBlock, 0) << name << label;
            }
        }
    }
}

}  // namespace
}  // namespace Reassembly::test
