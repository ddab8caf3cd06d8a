#pragma once

#include <span>

#include "decoders/jpeg_model/JpegDecodeStatus.h"
#include "decoders/jpeg_model/JpegDecoderState.h"
#include "io/Fragment.h"
#include "utils/ByteView.h"

// The incremental JPEG engine. A caller keeps one state and one status record, and hands over the stream piece by
// piece:
//
//     JpegDecoderState state;
//     JpegDecodeStatus status;
//     if (!decodeJpegBuffer(state, block, status) || isError(status.status)) ...  // not this picture's data
//     else if (status.status == JpegStatusCode::Complete) ...                     // state.input.consumed() bytes long
//     else ...                                                                    // judge by status.score, go on
//
// Input is read in place, so bytes and fragments must stay valid and unchanged for as long as the state, or a copy
// of it, is decoded further. A state that has failed is not decoded further: drop it, or assign a snapshot to it.
// The engine's tables are constants; there is nothing to set up, and different states may run on different threads.

namespace Reassembly {

/// Reads size, components, colour space and MCU size from the segments up to the first SOS, without decoding.
/// True also when the data ends before that: `status.sofSeen` and `status.sosSeen` tell how far it came.
bool parseJpegHeader(ByteView data, JpegDecodeStatus& status);

/// Each appends new input and decodes as far as it reaches. False when a step failed, or when fewer than two bytes
/// have come so far. `CompleteWithGarbage` is the one error that comes with true.
bool decodeJpegBuffer(JpegDecoderState& state, ByteView data, JpegDecodeStatus& status);
bool decodeJpegFragment(JpegDecoderState& state, const Fragment& fragment, JpegDecodeStatus& status);
bool decodeJpegFragments(JpegDecoderState& state, std::span<const Fragment* const> fragments, JpegDecodeStatus& status);

/// Decodes on over the input that the last call left, as one that ended `Scored` does. False when a step failed.
bool continueJpegDecode(JpegDecoderState& state, JpegDecodeStatus& status);

}  // namespace Reassembly
