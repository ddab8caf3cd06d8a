/*
 * Names recovered records, finds their paths and does arithmetic on block ranges. A range includes
 * both of its ends, so an exclusive `end` becomes `end - 1` when a range is made from it.
 * `makeRecoveredName` and `getFullPath` keep a counter and a one-entry cache in static variables
 * without a lock, shared by the whole program, so they need calls from one thread at a time.
 */
#include "disk/CorvaneTools.h"

#include <filesystem>
#include <iomanip>
#include <set>

#include "disk/store/PartitionInformationManager.h"
#include "utils/Arithmetic.h"
#include "utils/Diagnostics.h"
#include "utils/FileTypeTable.h"

namespace Reassembly::CorvaneTools {
namespace {

template <class Ranges>
void removeRanges(io::BlockLayout& free, const Ranges& file, BlockNumber end, BlockNumber start) {
    // Clips the free space to `start` up to but not including `end`: 100 and 200 leave at most 100
    // to 199. At INT64_MIN nothing lies below, and `start - 1` would overflow.
    if (start > INT64_MIN) free.subtract({INT64_MIN, start - 1});
    free.subtract({end, INT64_MAX});
    for (const io::BlockRange& range : file) {
        if (!free.remove(range)) {
            diagnose("_WARNING_ Insertion Failure in removeBlocks: ", range.first(), " - ", range.last());
        }
    }
}

std::u16string buildPath(PartitionInformationManager& store, RecordId id) {
    constexpr std::u16string_view kUnknown = u"Path Unknown";
    auto current = store.find(id);
    if (!current) return {};

    std::u16string path = displayName(*current);
    const auto prepend = [&](std::u16string_view folder) {
        path.insert(0, std::u16string(folder) + char16_t{std::filesystem::path::preferred_separator});
    };
    // Ends a loop of parents. If folders 5 and 6 name each other as parent, the path of 5 grows to
    // 6/5/6/5 before a parent is met twice, and then gets `kUnknown` in front.
    std::set<RecordId> visited;
    // A record that is its own parent or has id 0 is the top. A parent that the store lacks ends
    // the path too, without the unknown mark.
    while (current->id != current->parentId && current->id != 0) {
        auto parent = store.find(current->parentId);
        if (!parent) break;
        // A `NotIndexed` record accepts a parent of any type; for others it must be a folder or
        // container.
        const bool mayBeParent = parent->fileType == FileType::Folder || parent->fileType == FileType::Container ||
                                 current->flags.has(RecordFlag::NotIndexed);
        if (mayBeParent) prepend(displayName(*parent));
        if (!mayBeParent || !visited.insert(current->parentId).second) {
            prepend(kUnknown);
            break;
        }
        current = std::move(parent);
    }
    return path;
}

/// `FileLayout::add` for one of many ranges that do not overlap each other. It looks only at the ranges that `out` held
/// before the first of them, so that adding them all does not take quadratic time.
bool addUnlessHeld(io::FileLayout& out, const io::BlockRange& range, const io::FileLayout& held) {
    const auto overlaps = [&](const io::BlockRange& other) { return other.overlaps(range); };
    if (!range.isValid() || std::ranges::any_of(held, overlaps)) return false;
    out.append(range);
    return true;
}

}  // namespace

bool isImageType(FileType type) {
    using enum FileType;
    // Depends on the order of the enumerators: whatever stands from `Png` to `Erf` counts as an
    // image.
    return type == Bmp || type == Jpeg || type == Gif || (type >= Png && type <= Erf);
}

RecordState normalizeState(int32_t state) {
    const auto named = static_cast<RecordState>(state);
    return named >= RecordState::Active && named <= RecordState::External ? named : RecordState::NotSet;
}

std::string_view stateName(RecordState state) {
    using enum RecordState;
    switch (state) {
        case Active: return "active";
        case Deleted: return "deleted";
        case CarvedHeader:
        case Reassembled:
        case Carved:
        case SizeCarved: return "carve";
        case Embedded:
        case EmbeddedOther: return "embed";
        default: return "unknown";
    }
}

bool isValidDate(int month, int day, int year) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year <= 0 || month <= 0 || month > 12 || day <= 0) return false;
    const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

uint64_t countBlocks(const io::BlockLayout& layout) {
    uint64_t count = 0;
    for (const io::BlockRange& range : layout) {
        if (range.first() >= 0) count += range.length();
    }
    return count;
}

uint64_t countLayoutBlocks(const io::FileLayout& layout) {
    uint64_t count = 0;
    for (const io::BlockRange& range : layout) count += range.length();
    return count;
}

int64_t countLayoutBytes(const io::FileLayout& layout, int64_t blockSize) {
    // Capped before the cast, which would turn a larger count negative. The product is capped too:
    // 3 blocks of 4,096 give 12,288, and an overflow gives INT64_MAX.
    const auto blocks = static_cast<int64_t>(std::min<uint64_t>(countLayoutBlocks(layout), INT64_MAX));
    return checkedMul(blocks, blockSize).value_or(INT64_MAX);
}

std::optional<BlockNumber> getLastBlock(const io::BlockLayout& layout) {
    if (layout.empty()) return std::nullopt;
    return layout.back().last();
}

std::optional<BlockNumber> getNextFreeBlock(BlockNumber block, const io::BlockLayout& free) {
    const auto range = free.firstRangeFrom(block);
    if (range == free.end()) return std::nullopt;
    // With 10 to 19 and 30 to 39 free, 15 gives 15, 20 gives 30 and 40 gives none.
    return std::max(block, range->first());
}

bool convertFileLayoutToBlockLayout(const io::FileLayout& file, io::BlockLayout& out) {
    for (const io::BlockRange& range : file) {
        if (!out.insert(range)) diagnose("_ERROR_ Overlapping Range in convertFLToBL");
    }
    return !file.empty();
}

// Collects the gaps between the ranges, with `end` excluded: 10 to 19 within 0 and 100 gives 0 to
// 9 and 20 to 99.
io::BlockLayout complementLayout(const io::BlockLayout& layout, BlockNumber start, BlockNumber end) {
    io::BlockLayout gaps;
    BlockNumber cursor = start;
    for (const io::BlockRange& range : layout) {
        if (cursor < range.first()) gaps.insert({cursor, range.first() - 1});
        // Nothing can follow this range, and `last() + 1` would overflow.
        if (range.last() == INT64_MAX) return gaps;
        cursor = range.last() + 1;
    }
    if (cursor < end) gaps.insert({cursor, end - 1});
    return gaps;
}

void removeBlocks(io::BlockLayout& free, const io::FileLayout& file, BlockNumber end, BlockNumber start) {
    removeRanges(free, file, end, start);
}

void removeBlocks(io::BlockLayout& free, const io::BlockLayout& file, BlockNumber end, BlockNumber start) {
    removeRanges(free, file, end, start);
}

bool extract_layout(const io::BlockLayout& free, io::FileLayout& out, BlockNumber start, int64_t count) {
    if (count <= 1) {
        out.add({start, start});
        return true;
    }
    const io::FileLayout held = out;
    const auto firstRange = free.firstRangeFrom(start);
    // With 10 to 19 and 30 to 39 free, 8 blocks from 15 are 15 to 19 and 30 to 32. Asking for 20
    // returns false, but the 15 blocks found stay in `out`.
    for (auto range = firstRange; range != free.end() && count > 0; ++range) {
        const io::BlockRange available(range == firstRange ? start : range->first(), range->last());
        const int64_t taken = std::min(count, available.length());
        addUnlessHeld(out, {available.first(), available.first() + (taken - 1)}, held);
        count -= taken;
    }
    return count == 0;
}

// Keeps what comes before `block` in file order: 10 to 19 and 40 to 49 cut at 42 give 10 to 19 and
// 40 to 41. When no range contains the block, the result is false, though `out` may have grown.
bool truncateLayout(const io::FileLayout& layout, BlockNumber block, io::FileLayout& out) {
    const io::FileLayout held = out;
    for (const io::BlockRange& range : layout) {
        if (range.contains(block)) {
            return range.first() == block || addUnlessHeld(out, {range.first(), block - 1}, held);
        }
        addUnlessHeld(out, range, held);
    }
    return false;
}

std::string makeRecoveredName(FileType type, RecordState state, bool reset) {
    static uint64_t counter = 0;
    if (reset) counter = 0;
    // The width applies to the number alone, so the first carved file is `carve000000.` plus its
    // extension; past 999999 the number grows longer.
    return concatenate(stateName(state), std::setfill('0'), std::setw(6), counter++, '.',
                       FileTypeTable::getExtension(type));
}

std::u16string getFullPath(PartitionInformationManager* store, RecordId id, bool force) {
    static const PartitionInformationManager* cachedStore = nullptr;
    static RecordId cachedId = 0;
    static std::u16string cachedPath;
    // A record that is renamed or moved keeps its old path here until `force` is set or another id
    // or store has been asked for.
    if (force || id != cachedId || store != cachedStore) {
        cachedStore = store;
        cachedId = id;
        cachedPath = store ? buildPath(*store, id) : u"";
    }
    return cachedPath;
}

}  // namespace Reassembly::CorvaneTools
