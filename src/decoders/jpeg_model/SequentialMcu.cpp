#include "decoders/jpeg_model/SequentialMcu.h"

#include "decoders/jpeg_model/SymbolReader.h"

namespace Reassembly::jpeg {
namespace {

// This is the innermost loop of carving and reassembly. The two symbols without a value need no case of their own:
// they store a 0 where there is one already, and the one that ends the block moves `k` past its end.
void decodeAcCoefficients(SymbolReader& reader, const HuffmanTable& table, CoefficientBlock& block) {
    for (size_t k = 1; k <= kLastCoefficient; ++k) {
        const Symbol symbol = reader.decodeSymbol(table);
        k += symbol.run;
        block[kNaturalOrder[k]] = symbol.value;
    }
}

}  // namespace

JpegStatusCode decodeMcuSequential(JpegDecoderState& state, JpegDecodeStatus& status) {
    McuCoefficients blocks;
    SymbolReader reader(state.entropy.bits, state.input);
    for (size_t i = 0; i < state.scan.blocksInMcu && !reader.outOfBits(); ++i) {
        const McuBlock& place = state.scan.blocks[i];
        const Component& component = state.frame.components[place.component];
        int16_t& dc = state.entropy.dcPredictors[place.scanComponent];

        dc = static_cast<int16_t>(dc + reader.decodeSymbol(*state.dcTables.derived[component.dcTable]).value);
        blocks[i] = {dc};
        decodeAcCoefficients(reader, *state.acTables.derived[component.acTable], blocks[i]);
    }
    if (const auto code = reader.finish(state.entropy.bits, status); code != JpegStatusCode::Running) return code;
    return state.output->putMcu(state.frame, blocks, status.options.noScore ? nullptr : &status.seams);
}

}  // namespace Reassembly::jpeg
