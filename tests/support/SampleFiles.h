#pragma once

#include <string>
#include <vector>

#include "support/Bytes.h"
#include "utils/FileType.h"

// Small files of the formats that the carvers know, the same on every run.

namespace Reassembly::test {

// Made by ordinary tools, from one of the photos that recovery is scored on.

/// A picture in a format that ImageMagick writes: "png", "gif", "bmp" or "tiff".
[[nodiscard]] Bytes samplePicture(const std::string& format, const std::string& options = "");
[[nodiscard]] Bytes sampleJpeg(const std::string& options = "-quality 90");
/// A text and a file of noise, packed by zip.
[[nodiscard]] Bytes sampleZip();
/// ExifTool's dump of a JPEG.
[[nodiscard]] Bytes sampleHtml();

// From Debian's forensics-samples-files.

/// Its streams have indirect lengths.
[[nodiscard]] Bytes samplePdf();
[[nodiscard]] Bytes sampleWav();
/// With an ID3v2 tag in front, at a variable bitrate.
[[nodiscard]] Bytes sampleMp3();

// Built here.

/// A PDF with a stream of noise for each of the sizes, whose lengths are given directly.
[[nodiscard]] Bytes buildPdf(const std::vector<size_t>& streamSizes);
/// A PDF of `size` bytes that declares its length, as a linearized file does.
[[nodiscard]] Bytes buildLinearizedPdf(size_t size);
/// A compound file of the header, one sector of allocation table, one of directory, and `dataSectors` of text.
[[nodiscard]] Bytes buildCompoundFile(uint32_t dataSectors, int sectorShift = 9);
/// `count` frames of `frameLength` bytes that each begin with `header`.
[[nodiscard]] Bytes buildMpegFrames(uint32_t header, size_t frameLength, size_t count);
[[nodiscard]] Bytes buildRiffChunk(std::string_view id, ByteView content);
[[nodiscard]] Bytes buildAtom(std::string_view type, ByteView content);
/// A QuickTime file of three atoms: "moov", "mdat" with `dataSize` bytes, and a small "free".
[[nodiscard]] Bytes buildQuickTime(size_t dataSize);
/// The headers of a Windows program, followed by some noise.
[[nodiscard]] Bytes buildExe(uint32_t peOffset = 0x80);

struct SampleFile {
    std::string name;
    FileType type;  ///< The type of the header pattern that finds it.
    Bytes bytes;
};

/// One or two of each of the above, 5 to 200 KB each.
[[nodiscard]] std::vector<SampleFile> sampleFiles();

}  // namespace Reassembly::test
