#pragma once

#include <cstdint>

#include "io/BlockRange.h"

namespace Reassembly {

/// How a walk from a file's first block to its end came out.
enum class CarveResult : int32_t {
    EndFound = 0,        ///< The file is complete within the window.
    Stop = 1,            ///< The walk ended without a proven end.
    NeedMoreBlocks = 2,  ///< A block is missing that the window may yet load.
    Failure = 3,         ///< Not this format.
};

/// The answer of a carver or an end finder.
struct Carve {
    CarveResult result;
    BlockNumber endBlock;  ///< The last block believed to belong to the file; never before its first.
    /// False when the run keeps bytes that the file's own structure disowns, because the run cannot end before its
    /// first block: its end then tells nothing of where the file broke.
    bool endShown = true;

    friend bool operator==(const Carve&, const Carve&) = default;
};

}  // namespace Reassembly
