#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "disk/store/RecordState.h"
#include "io/BlockLayout.h"
#include "io/FileLayout.h"
#include "utils/FileType.h"

namespace Reassembly {
class PartitionInformationManager;
}

/// Small functions that the file systems, the carvers and the bridge share.
namespace Reassembly::CorvaneTools {

// ---- Classifications

[[nodiscard]] bool isImageType(FileType type);
/// The state that a number from Java stands for; `NotSet` when it stands for none.
[[nodiscard]] RecordState normalizeState(int32_t state);
[[nodiscard]] std::string_view stateName(RecordState state);
[[nodiscard]] bool isValidDate(int month, int day, int year);

// ---- Layouts

/// Leaves out ranges that begin at a negative block: those are markers.
[[nodiscard]] uint64_t countBlocks(const io::BlockLayout& layout);
[[nodiscard]] uint64_t countLayoutBlocks(const io::FileLayout& layout);
/// The bytes that the layout's blocks hold, or the largest int64_t when there are more.
[[nodiscard]] int64_t countLayoutBytes(const io::FileLayout& layout, int64_t blockSize);
[[nodiscard]] std::optional<BlockNumber> getLastBlock(const io::BlockLayout& layout);
/// The first free block that is not before `block`.
[[nodiscard]] std::optional<BlockNumber> getNextFreeBlock(BlockNumber block, const io::BlockLayout& free);

/// Adds the file's ranges to `out`. False only for an empty file layout.
bool convertFileLayoutToBlockLayout(const io::FileLayout& file, io::BlockLayout& out);

/// The gaps of `layout` from `start` up to, but without, `end`.
[[nodiscard]] io::BlockLayout complementLayout(const io::BlockLayout& layout, BlockNumber start, BlockNumber end);

/// Takes a file's ranges out of the free space, and with them whatever lies outside [start, end). A range that is
/// not wholly free is reported and left alone.
void removeBlocks(io::BlockLayout& free, const io::FileLayout& file, BlockNumber end, BlockNumber start);
void removeBlocks(io::BlockLayout& free, const io::BlockLayout& file, BlockNumber end, BlockNumber start);

/// Adds to `out` `count` blocks: from `start` to the end of its free range, then the free ranges after it. When the
/// free space runs out the result is false, and `out` keeps what there was.
bool extract_layout(const io::BlockLayout& free, io::FileLayout& out, BlockNumber start, int64_t count);

/// Adds to `out` the blocks of `layout` that come before `block` in the file. False when the layout does not hold
/// that block; all of it is added then.
bool truncateLayout(const io::FileLayout& layout, BlockNumber block, io::FileLayout& out);

// ---- Names. Both keep state for the whole process, and only the thread of the running export may call them.

/// The next name of the form carve000042.jpg. With `reset` the count begins again at 0.
std::string makeRecoveredName(FileType type, RecordState state, bool reset = false);

/// The names from the root to the record, joined by the platform's separator. The last answer is remembered;
/// `force` makes it anew, and with a null store empties it.
std::u16string getFullPath(PartitionInformationManager* store, RecordId id, bool force = false);

}  // namespace Reassembly::CorvaneTools
