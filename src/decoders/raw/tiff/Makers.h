#pragma once

#include "decoders/raw/tiff/Reader.h"

// Maker notes, and what certain cameras do their own way.

namespace Reassembly::tiff {

/// The maker note's entry in the Exif directory to which `directory` points.
[[nodiscard]] std::optional<Entry> findMakerNote(const Reader& reader, const Directory& directory);

/// The width of the sensor image of a Sony DSLR-A100.
inline constexpr uint32_t kSonyA100Width = 3872;

/// True for the first directory of a Sony DSLR-A100 file, whose SubIFDs entry points straight at the sensor data.
[[nodiscard]] bool isSonyA100(const Reader& reader, const Directory& directory);

/// True when a Model entry names the Olympus SP-510UZ or SP-550UZ, whose directories are not trusted for a size.
[[nodiscard]] bool isOlympusUltraZoom(const Reader& reader, const Entry& model);

/// The JPEG streams that an Olympus maker note points at. One that it lacks is empty.
struct OlympusJpegs {
    Extent thumbnail;
    Extent preview;
    Status status = Status::Ok;  ///< Of the note's directories.
};

/// Nothing is found in the note of another maker.
[[nodiscard]] OlympusJpegs readOlympusNote(const Reader& reader, const Entry& makerNote);

}  // namespace Reassembly::tiff
