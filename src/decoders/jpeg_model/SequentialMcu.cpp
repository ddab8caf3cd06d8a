#include "decoders/jpeg_model/SequentialMcu.h"

#include <cstring>

#include "decoders/jpeg_model/SymbolReader.h"

namespace Reassembly::jpeg {
namespace {

// Cleared in one go, a block would be left to a string instruction, which takes long to start.
void clear(CoefficientBlock& block) {
#pragma GCC unroll 8
    for (size_t y = 0; y < kBlockSide; ++y) std::memset(&block[y * kBlockSide], 0, kBlockSide * sizeof(int16_t));
}

// This is the innermost loop of carving and reassembly. The two symbols without a value need no case of their own:
// they store a 0 where there is one already, and the one that ends the block moves `k` past its end.
void decodeAcCoefficients(SymbolReader& reader, const HuffmanTable& table, CoefficientBlock& block) {
    // The zigzag position, as a place in the table that maps it to the natural one.
    for (const uint8_t* position = &kNaturalOrder[1]; position <= &kNaturalOrder[kLastCoefficient]; ++position) {
        const Symbol symbol = reader.decodeSymbol(table);
        position += symbol.run;
        block[*position] = symbol.value;
    }
}

}  // namespace

JpegStatusCode decodeMcuSequential(JpegDecoderState& state, JpegDecodeStatus& status) {
    McuCoefficients& blocks = state.output->nextMcu();
    SymbolReader reader(state.entropy.bits, state.input);
    for (size_t i = 0; i < state.scan.blocksInMcu && !reader.outOfBits(); ++i) {
        const McuBlock& place = state.scan.blocks[i];
        const Component& component = state.frame.components[place.component];
        int16_t& dc = state.entropy.dcPredictors[place.scanComponent];

        dc = static_cast<int16_t>(dc + reader.decodeSymbol(*state.dcDerived[component.dcTable]).value);
        clear(blocks[i]);
        blocks[i][0] = dc;
        decodeAcCoefficients(reader, *state.acDerived[component.acTable], blocks[i]);
    }
    if (const auto code = reader.finish(state.entropy.bits, status); code != JpegStatusCode::Running) return code;
    return state.output->outputMcu(state.frame, blocks, status.options.noScore ? nullptr : &status.seams,
                                   !status.options.noLaterScores);
}

}  // namespace Reassembly::jpeg
