#pragma once

#include <functional>

#include "decoders/jpeg_model/JpegDecoderState.h"
#include "utils/ByteView.h"

// The full decode: a whole JPEG in memory becomes pixels.

namespace Reassembly {

class ImageBuffer;

/// Decodes `data` into the pixel layout that the kind of `image` names, reduced by 1, 2, 4 or 8 along each axis. The
/// image owns the pixels. A JPEG that is cut short is decoded as far as it goes; on failure the image is unchanged.
bool decodeJpegImage(ImageBuffer& image, ByteView data, int scaleX, int scaleY);

/// Runs a fresh state over all of `data`, keeping every sample. True when the image is complete or merely cut short.
/// `afterEachPiece` is called every few kilobytes, to use up the samples so far; its false ends the decode.
bool decodeJpegAll(JpegDecoderState& state, ByteView data, int scaleX, int scaleY,
                   const std::function<bool()>& afterEachPiece = {});

}  // namespace Reassembly
