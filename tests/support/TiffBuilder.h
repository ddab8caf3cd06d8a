#pragma once

#include <string>

#include "decoders/raw/tiff/Directory.h"
#include "support/Bytes.h"

namespace Reassembly::test {

struct TiffField;
/// The fields of one directory, in any order.
using TiffDirectory = std::vector<TiffField>;

/// One entry of a TIFF directory. The builder works out the offsets of whatever it points at.
struct TiffField {
    static TiffField shorts(tiff::Tag tag, std::vector<uint32_t> values);
    static TiffField longs(tiff::Tag tag, std::vector<uint32_t> values);
    static TiffField text(tiff::Tag tag, std::string_view text);
    static TiffField bytes(tiff::Tag tag, Bytes bytes, tiff::Type type = tiff::Type::Undefined);
    /// The offsets of strips, tiles or a JPEG stream. The field of their byte counts is added with it.
    static TiffField data(tiff::Tag offsetsTag, tiff::Tag byteCountsTag, std::vector<Bytes> pieces);
    /// The offsets of further directories.
    static TiffField pointer(tiff::Tag tag, std::vector<TiffDirectory> directories, tiff::Type type = tiff::Type::Long);
    /// A maker note that is a header and a directory whose offsets count from the start of the file.
    static TiffField makerNote(std::string_view header, TiffDirectory directory);

    tiff::Tag tag;
    tiff::Type type;
    std::vector<uint32_t> numbers = {};
    Bytes raw = {};
    tiff::Tag byteCountsTag = {};
    std::vector<Bytes> pieces = {};
    std::vector<TiffDirectory> children = {};
};

struct TiffOptions {
    ByteOrder order = ByteOrder::Little;
    uint16_t magic = 42;
    std::string afterHeader = {};
    /// As libtiff writes. Cameras put the directories first.
    bool directoriesLast = false;
};

/// A TIFF file with that chain of directories. The images' data lie in order of size, so the sensor data come last.
[[nodiscard]] Bytes buildTiff(std::vector<TiffDirectory> chain, const TiffOptions& options = {});

}  // namespace Reassembly::test
