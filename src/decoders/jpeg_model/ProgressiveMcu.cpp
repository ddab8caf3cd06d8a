/*
 * Decodes one MCU of a progressive scan, as a first pass over some bits of the coefficients or as
 * a refinement by one bit. A DC scan gathers the new values in a local array and an AC scan works
 * on a copy of its block; both are stored once the reader has reported success. The predictors and
 * the end-of-band run change in the shared entropy state at once, so a failed MCU needs the
 * caller's rollback. While a run is open, the caller skips blocks first and decodes one when none
 * can be skipped.
 */
#include "decoders/jpeg_model/ProgressiveMcu.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "decoders/jpeg_model/SymbolReader.h"

namespace Reassembly::jpeg {
namespace {

using enum JpegStatusCode;

/// A set of zigzag positions, one bit each.
using Positions = uint64_t;

// The full mask is a case of its own because shifting a 64-bit value by 64 is undefined; se = 63
// leads there through se + 1.
Positions positionsBelow(uint32_t k) {
    return k < kBlockSize ? (Positions{1} << k) - 1 : ~Positions{0};
}

Positions bandOf(const ScanHeader& header) {
    return positionsBelow(header.se + 1) & ~positionsBelow(header.ss);
}

// Zero stays zero, so a run longer than the positions left does no harm.
Positions withoutLowest(Positions positions) {
    return positions & (positions - 1);
}

/// Decodes one block of an AC scan, on a copy.
class BandDecoder {
public:
    // An AC scan has one component, as `hasValidBand` demands, so the first entry names the table.
    // Scan setup must have derived that table.
    BandDecoder(JpegDecoderState& state, JpegPOutputBuffer::BlockRef stored)
        : header_(state.scanHeader),
          progressiveAcTable_(*state.acDerived[state.frame.components[header_.scanComponents[0]].acTable]),
          entropy_(state.entropy),
          reader_(entropy_.bits, state.input),
          stored_(stored),
          block_(*stored.coefficients),
          nonZero_(*stored.nonZero) {}

    // T.81 G.1.2.2.
    void decodeAcFirst() {
        for (uint32_t k = header_.ss; k <= header_.se && entropy_.eobRun == 0; ++k) {
            const Symbol symbol = reader_.decodeSymbol(progressiveAcTable_);
            if (symbol.endsBand()) {
                readEobRun(symbol);
            } else {
                // The loop adds one more: a run of 15 with value 0 moves on by 16 coefficients.
                k += symbol.run;
                if (symbol.value != 0) setCoefficient(k, symbol.value);
            }
        }
    }

    // T.81 G.1.2.3. A run counts only the coefficients that are still 0; each of the others that it passes takes a
    // bit of its own.
    [[nodiscard]] bool decodeAcRefine() {
        // When a run is already open, the loop is skipped and the whole band goes to the last
        // `refine`.
        Positions ahead = bandOf(header_);
        while (ahead != 0 && entropy_.eobRun == 0) {
            const Symbol symbol = reader_.decodeSymbol(progressiveAcTable_);
            if (symbol.endsBand()) {
                readEobRun(symbol);
                break;
            }
            // A new coefficient can be only 1 or -1 before scaling. A larger value is a bad code,
            // unless the bits have run out; then the verdict is left to `finish`.
            if (std::abs(symbol.value) > 1) return reader_.outOfBits();

            // With zeros at 5, 7 and 9 and a run of 2, k becomes 9. With too few zeros, k is one
            // past the band, so the rest of the band is passed.
            Positions zeros = ahead & ~nonZero_;
            for (uint32_t i = 0; i < symbol.run; ++i) zeros = withoutLowest(zeros);
            const uint32_t k = zeros != 0 ? std::countr_zero(zeros) : header_.se + 1;
            // These bits lie between this symbol and the next, so they must be read now. Position
            // k is left out, as its value comes from the symbol.
            refine(ahead & nonZero_ & positionsBelow(k));
            if (symbol.value != 0) setCoefficient(k, symbol.value);
            ahead &= ~positionsBelow(k + 1);
        }
        refine(ahead & nonZero_);
        return true;
    }

    /// Stores the block if it is sound.
    [[nodiscard]] JpegStatusCode finish(JpegDecodeStatus& status) {
        if (const auto code = reader_.finish(entropy_.bits, status); code != Running) return code;
        // Counts off the block just done: a run of 13 leaves 12.
        if (entropy_.eobRun > 0) --entropy_.eobRun;
        *stored_.coefficients = block_;
        *stored_.nonZero = nonZero_;
        return Running;
    }

private:
    /// The run includes the current block.
    void readEobRun(Symbol symbol) {
        // With 3 bits that read 5 the run is 8 + 5 = 13 blocks; with no bits it is 1, this block
        // alone.
        entropy_.eobRun = (1U << symbol.eobRunBits()) + reader_.readBits(symbol.eobRunBits());
    }

    void setCoefficient(uint32_t k, int16_t value) {
        block_[kNaturalOrder[k]] = static_cast<int16_t>(value << header_.al);
        // A run can carry k past the last coefficient; the cap keeps the shift below 64.
        nonZero_ |= Positions{1} << std::min(k, kLastCoefficient);
    }

    /// Reads one more bit of magnitude for each of the coefficients.
    void refine(Positions positions) {
        for (; positions != 0; positions = withoutLowest(positions)) {
            int16_t& coefficient = block_[kNaturalOrder[std::countr_zero(positions)]];
            // The mask makes the step 0 if that bit is already set. With al = 1 and a 1 bit, 4
            // becomes 6 and -4 becomes -6.
            const int step = static_cast<int>(reader_.readBits(1) << header_.al) & ~coefficient;
            coefficient = static_cast<int16_t>(coefficient + (coefficient < 0 ? -step : step));
        }
    }

    const ScanHeader header_;
    const HuffmanTable& progressiveAcTable_;
    EntropyState& entropy_;
    SymbolReader reader_;
    JpegPOutputBuffer::BlockRef stored_;
    CoefficientBlock block_;
    Positions nonZero_;
};

JpegStatusCode decodeAcMcu(JpegPOutputBuffer::BlockRef stored, JpegDecoderState& state, JpegDecodeStatus& status) {
    BandDecoder decoder(state, stored);
    if (!state.scanHeader.isRefinement()) {
        decoder.decodeAcFirst();
    } else if (!decoder.decodeAcRefine()) {
        return BadHuffmanCode;
    }
    return decoder.finish(status);
}

// T.81 G.1.2.1.
int decodeDcFirst(SymbolReader& reader, JpegDecoderState& state, const McuBlock& place) {
    const HuffmanTable& table = *state.dcDerived[state.frame.components[place.component].dcTable];
    int16_t& predictor = state.entropy.dcPredictors[place.scanComponent];
    // The predictor stays unscaled. With al = 1, a predictor of 10 and a difference of 3 give 13,
    // and a coefficient of 26.
    predictor = static_cast<int16_t>(predictor + reader.decodeSymbol(table).value);
    return predictor << state.scanHeader.al;
}

int decodeDcRefine(SymbolReader& reader, const ScanHeader& header, int16_t known) {
    // Setting the bit suits negative values too, as they are in two's complement: -4 with a 1 bit
    // at al = 0 becomes -3.
    return known | static_cast<int>(reader.readBits(1) << header.al);
}

JpegStatusCode decodeDcMcu(const JpegPOutputBuffer::McuBlocks& stored, JpegDecoderState& state,
                           JpegDecodeStatus& status) {
    const auto dcOf = [&](size_t block) -> int16_t& { return stored[block].coefficients->front(); };
    std::array<int, kMaxBlocksInMcu> values = {};
    SymbolReader reader(state.entropy.bits, state.input);
    for (size_t i = 0; i < state.scan.blocksInMcu; ++i) {
        values[i] = state.scanHeader.isRefinement() ? decodeDcRefine(reader, state.scanHeader, dcOf(i))
                                                    : decodeDcFirst(reader, state, state.scan.blocks[i]);
    }
    if (const auto code = reader.finish(state.entropy.bits, status); code != Running) return code;
    for (size_t i = 0; i < state.scan.blocksInMcu; ++i) dcOf(i) = static_cast<int16_t>(values[i]);
    return Running;
}

}  // namespace

JpegStatusCode decodeMcuProgressive(JpegDecoderState& state, JpegDecodeStatus& status) {
    JpegPOutputBuffer::McuBlocks stored;
    if (!state.progressiveOutput->locateMcuBlocks(state.scan, state.mcuCount, stored)) return OutputRefused;
    return state.scanHeader.isDcScan() ? decodeDcMcu(stored, state, status) : decodeAcMcu(stored[0], state, status);
}

uint32_t skipUnchangedBlocks(JpegDecoderState& state) {
    const ScanHeader& header = state.scanHeader;
    const uint32_t column = state.mcuCount % state.scan.mcusPerRow;
    const uint32_t row = state.mcuCount / state.scan.mcusPerRow;

    // At MCU 70 with 40 per row, 10 blocks are left in the row, so a run of 100 is cut to 10 and
    // 90 remain.
    uint32_t count = std::min(state.entropy.eobRun, state.scan.mcusPerRow - column);
    // Without an interval `restartsToGo` starts at 0 and would hold the count at 0.
    if (state.restartInterval != 0) count = std::min(count, state.entropy.restartsToGo);
    // Even inside a run, a block with nonzero coefficients in the band has correction bits to
    // read, so it cannot be skipped.
    if (header.isRefinement()) {
        count = state.progressiveOutput->countBlankBlocks(header.scanComponents[0], column, row, bandOf(header), count);
    }
    state.entropy.eobRun -= count;
    return count;
}

}  // namespace Reassembly::jpeg
