#pragma once

#include "decoders/raw/end_finders/DirectoryWalk.h"

namespace Reassembly {

/// The walk of the TIFF and DNG finders, which prove a file's end by JPEG-coded data: the list of a directory's strips
/// or tiles, or else the stream of the directory that by custom comes last in the file.
class JpegDataWalk : public DirectoryWalk {
protected:
    /// The two tags whose values are the lists.
    JpegDataWalk(const io::WindowReader& file, tiff::Tag offsets, tiff::Tag byteCounts);

    Status visit(Place& place, const tiff::Entry& entry) override;
    Status finish(const Place& place) override;
    Carve conclude(Status chain) override;

private:
    [[nodiscard]] Carve endAtStream(const tiff::Extent& stream) const;
    [[nodiscard]] Carve endAt(uint64_t offset) const;

    tiff::Tag offsetsTag_;
    tiff::Tag byteCountsTag_;
    bool metList_ = false;
    std::optional<uint64_t> listEnd_;  ///< Set by the first list that proves to be of JPEG streams.
};

}  // namespace Reassembly
