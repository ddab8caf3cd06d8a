/*
 * Maps a file type to a newly made decoder, which the caller then owns. The switch in
 * `makeDecoder` picks the concrete class and a label, and the template `make` hands the class to
 * `makeOrReport` with a message built from the label. A new format needs both its include and its
 * case here, or it falls to the null default.
 */
#include "decoders/DecoderFactory.h"

#include "decoders/gif_model/DecoderGif.h"
#include "decoders/jpeg_model/JpegModel.h"
#include "decoders/png_model/DecoderPng.h"
#include "decoders/raw/DecoderRawArw.h"
#include "decoders/raw/DecoderRawCiff.h"
#include "decoders/raw/DecoderRawCr2.h"
#include "decoders/raw/DecoderRawDng.h"
#include "decoders/raw/DecoderRawErf.h"
#include "decoders/raw/DecoderRawMrw.h"
#include "decoders/raw/DecoderRawNef.h"
#include "decoders/raw/DecoderRawOrf.h"
#include "decoders/raw/DecoderRawRaf.h"
#include "decoders/raw/DecoderRawSr2.h"
#include "decoders/raw/DecoderRawTiff.h"
#include "utils/Diagnostics.h"
#include "utils/MakeOrReport.h"

namespace Reassembly {
namespace {

template <class Concrete>
std::unique_ptr<Decoder> make(std::string_view name) {
    // The message is put together on each call, before `makeOrReport` runs, even when nothing goes
    // wrong.
    return makeOrReport<Concrete>(concatenate("_ERROR_ ", name, " Decoder is NULL"));
}

}  // namespace

std::unique_ptr<Decoder> makeDecoder(FileType type) {
    switch (type) {
        case FileType::Jpeg: return make<JpegModel>("Jpeg");
        case FileType::Gif: return make<DecoderGif>("GIF");
        case FileType::Png: return make<DecoderPng>("PNG");
        // The label follows the decoder, not the type, so a failure for a `Crw` file is worded
        // with CIFF.
        case FileType::Crw: return make<DecoderRawCiff>("CIFF");
        case FileType::Cr2: return make<DecoderRawCr2>("CR2");
        case FileType::Nef: return make<DecoderRawNef>("NEF");
        case FileType::Orf: return make<DecoderRawOrf>("ORF");
        case FileType::Mrw: return make<DecoderRawMrw>("MRW");
        case FileType::Raf: return make<DecoderRawRaf>("RAF");
        case FileType::Tiff: return make<DecoderRawTiff>("TIFF");
        case FileType::Dng: return make<DecoderRawDng>("DNG");
        case FileType::Arw: return make<DecoderRawArw>("ARW");
        case FileType::Sr2: return make<DecoderRawSr2>("SR2");
        case FileType::Erf: return make<DecoderRawErf>("ERF");
        // Gives null without a message, while the cases above hand one to `makeOrReport`.
        default: return nullptr;
    }
}

}  // namespace Reassembly
