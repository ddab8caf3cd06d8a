// The data files: one is replaced, and a small card is recovered with what the engine makes of it. The input is a byte
// that chooses among `kDataFiles`, and that file's text.

#include "fuzz/common/DataFiles.h"
#include "fuzz/common/Fuzzer.h"
#include "fuzz/common/Recovery.h"
#include "support/Collation.h"
#include "support/SampleFiles.h"

namespace Reassembly::test {
namespace {

constexpr int32_t kBlockSize = 512;

/// A photo in two pieces with text between them, and something for each of the other judges of a block.
Bytes makeCard() {
    const Bytes photo = sampleJpeg("-quality 30");
    Bytes card(photo.begin(), photo.begin() + 3 * kBlockSize);
    append(card, prose(2 * kBlockSize));
    append(card, ByteView(photo).from(3 * kBlockSize));
    for (const Bytes& more : {noise(kBlockSize), buildCompoundFile(1), buildPdf({100})}) {
        padTo(card, kBlockSize);
        append(card, more);
    }
    return card;
}

}  // namespace

void fuzz(ByteView input) {
    static const Bytes card = makeCard();
    static const DataCopy data;
    const char* name = kDataFiles[input.u8(0) % kDataFiles.size()];

    const Bytes shipped = readFile(data / name);
    writeFile(data / name, input.from(1));
    const CurrentDirectory dataFolder(data.path());
    recover(card, {.blockSize = kBlockSize, .free = {{0, std::ssize(card) / kBlockSize}}});
    writeFile(data / name, shipped);
}

}  // namespace Reassembly::test
