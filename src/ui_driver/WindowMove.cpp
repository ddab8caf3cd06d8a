/*
 * Erases finished records from the collation engine while collecting their blocks in `erased_`,
 * then has the window exchange those blocks for new ones. The erase functions must therefore run
 * before `forward`. If exchanging the collected ranges frees nothing, `forward` resets the engine
 * and gives up everything but the edge header, and finally the whole window. The collected ranges
 * and the byte count are not reset, so an object serves one move.
 */
#include "ui_driver/WindowMove.h"

#include <vector>

#include "carving/collation/StoreRecords.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

void WindowMove::eraseCollationHeaders(bool all) {
    size_t count = 0;
    for (const BinId id : bins_.getBinIDs()) {
        const Bin& bin = *bins_.findBin(id);
        const bool isJpeg = bin.type() == FileType::Jpeg;
        // The loop walks a copy of the pointers, because erasing a header can change the bin's own
        // container.
        for (const Header* header : std::vector(bin.headers().begin(), bin.headers().end())) {
            if (isJpeg && !all && !header->reachedExpectedSize()) continue;
            // The range is taken first, as the header may not be used once it is erased.
            erased_.insert(header->blockRange());
            if (!engine_.eraseHeader(header)) diagnose("_ERROR_ ", isJpeg ? "JPEG " : "", "Header Erase FAILED");
            ++count;
        }
    }
    diagnose("Collation Headers Deleted in this cycle: ", count);
}

void WindowMove::eraseFragweavedPaths(std::span<const Path> paths) {
    if (paths.empty()) return;
    size_t pathCount = 0;
    size_t fragmentCount = 0;
    for (const Path& path : paths) {
        // Only a path that is both open and incomplete stays; a closed one goes even when it is
        // incomplete.
        if (path.isOpen() && !path.isComplete()) continue;
        ++pathCount;
        fragmentCount += path.fragments().size();
        erasePath(path);
    }
    diagnose("Done Deleting paths numbering: ", pathCount);
    diagnose("The paths had total Fragments numbering: ", fragmentCount);
}

void WindowMove::erasePath(const Path& path) {
    for (const Fragment* fragment : path) {
        CorvaneTools::clustersToBlockLayout(fragment->blocks(), erased_);
        if (fragment->isHeader()) {
            if (!engine_.eraseHeader(path.getHeader())) diagnose("_ERROR_ Header Erase FAILED");
        } else if (fragment->isFooter()) {
            if (!engine_.eraseFooter(bins_.findFooter(fragment->id()))) diagnose("_ERROR_ Footer Erase FAILED");
        } else if (!engine_.eraseFragment(fragment)) {
            diagnose("_ERROR_ Fragment Erase FAILED: ");
        }
    }
}

bool WindowMove::forward(bool keepUnfinished) {
    diagnose("_INFO_ Attempting to free some currently mapped blocks from memory");
    if (keepUnfinished) forwardOver(erased_);
    // This holds when unfinished records are not to be kept, and also when the window accepted
    // none of the erased ranges.
    if (freedBytes_ == 0) {
        engine_.resetWindow();
        if (const auto edge = engine_.edgeHeader()) forwardToEdgeHeader(*edge);
    }
    diagnose("_INFO_ Total Freed in Bytes: ", freedBytes_, " MB: ", freedBytes_ >> 20);
    if (freedBytes_ > 0) return true;

    diagnose("_INFO_ Initial Free based on completed header block ranges FAILED, freeing everything");
    if (window_.forward()) return true;
    diagnose("_ERROR_ unable to do a forward to map all the next blocks");
    return false;
}

void WindowMove::forwardOver(const io::BlockLayout& ranges) {
    for (const io::BlockRange& range : ranges) {
        // Only accepted ranges count: 8 blocks of 4096 bytes add 32768.
        if (window_.forward(range)) freedBytes_ += range.length() * blockSize_;
    }
}

void WindowMove::forwardToEdgeHeader(io::BlockRange edge) {
    diagnose("_INFO_ Edge Header Exists: ", edge.first(), " - ", edge.last());
    io::BlockLayout rest = window_.getInMemoryBlockLayout();
    rest.subtract(edge);
    forwardOver(rest);
    // If nothing around the edge header could be freed, `forward` goes on to move the whole
    // window, and these blocks go too.
    lostEdgeHeader_ = freedBytes_ == 0;
    if (lostEdgeHeader_) diagnose("_ERROR_ Edge header lost: ", edge.first(), " - ", edge.last());
}

}  // namespace Reassembly
