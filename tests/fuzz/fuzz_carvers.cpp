// The carvers, and the end finders and the hypothesis test behind them. The input is a byte for the file type, a byte
// for the size of the blocks, a byte for how many of them are loaded (0 for all), a byte for where a keyword was
// found, and the window.

#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/SequentialCarverExe.h"
#include "carving/collation/CarverSet.h"
#include "fuzz/common/Fuzzer.h"
#include "support/MemoryMedium.h"
#include "support/TempDir.h"

namespace Reassembly::test {
namespace {

using namespace KeywordLabel;

constexpr std::string_view kLabels[] = {kJpegMarker,      kPdfHeader, kPdfStream,     kWordEmbed,
                                        kPowerPointEmbed, kRootEntry, kHtmlParagraph, kHtmlAnchor};

void check(const Carve& carve) {
    require(carve.endBlock >= 0, "no end lies before the start");
}

}  // namespace

void fuzz(ByteView input) {
    const auto type = static_cast<FileType>(input.u8(0));
    const int32_t blockSize = 512 << input.u8(1) % 4;
    const uint32_t hitOffset = input.u8(3) * (blockSize - 1) / UINT8_MAX;
    const ByteView file = input.from(4);
    if (file.empty()) return;

    const MemoryWindow memory(Bytes(file.begin(), file.end()), blockSize, input.u8(2));
    const CurrentDirectory dataFolder(CORVANE_DATA_DIR);
    CarverSet carvers(memory.window);
    require(carvers.createCarvers(), "the probability tables load");

    // The set does not follow a program's header.
    check(type == FileType::Exe ? SequentialCarverExe().carveFromHeader(memory.window, 0)
                                : carvers.carveHeaderHit(type, 0));
    for (const std::string_view label : kLabels) check(carvers.carveKeywordHit(type, 0, label, hitOffset));
}

}  // namespace Reassembly::test
