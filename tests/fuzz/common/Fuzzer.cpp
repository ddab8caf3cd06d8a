#include "fuzz/common/Fuzzer.h"

#include <cstdlib>
#include <iostream>
#include <random>

#include "support/Bytes.h"
#include "utils/Diagnostics.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* bytes, size_t size, size_t capacity);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Reassembly::setDiagnosticSink([](std::string_view) {});
    Reassembly::test::fuzz({bytes, size});
    return 0;
}

namespace Reassembly::test {

void require(bool kept, std::string_view promise) {
    if (kept) return;
    std::cerr << "Broken promise: " << promise << std::endl;
    std::abort();
}

void touch(ByteView bytes) {
    const Bytes copy(bytes.begin(), bytes.end());
    [[maybe_unused]] const uint8_t* volatile mustNotBeOptimisedAway = copy.data();
}

size_t mutatePieces(uint8_t* input, size_t size, size_t capacity, unsigned seed, size_t pieceSize) {
    const size_t count = size / pieceSize;
    if (count < 2) return LLVMFuzzerMutate(input, size, capacity);

    std::mt19937 random(seed);
    uint8_t* const piece = input + random() % count * pieceSize;
    uint8_t* const other = input + random() % count * pieceSize;
    uint8_t* const end = input + count * pieceSize;
    switch (random() % 16) {
        case 0: std::swap_ranges(piece, piece + (piece == other ? 0 : pieceSize), other); return size;
        case 1: return std::shift_left(piece, end, pieceSize) - input;
        case 2:
            if (size + pieceSize > capacity) return size;
            std::copy_n(piece, pieceSize, end);
            LLVMFuzzerMutate(end, pieceSize, pieceSize);
            return (count + 1) * pieceSize;
        default: LLVMFuzzerMutate(piece, pieceSize, pieceSize); return size;
    }
}

}  // namespace Reassembly::test
