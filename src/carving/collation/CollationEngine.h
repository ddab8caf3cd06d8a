#pragma once

#include <memory>
#include <optional>
#include <string>

#include "carving/collation/Bin.h"
#include "carving/collation/CollationProgress.h"
#include "io/MediaStream.h"

namespace Reassembly {

class CollationEngineConfiguration;

/// Sorts the blocks to scan, one window at a time, into headers, footers and fragments, gathers those in a bin for
/// each file type, and stores every file that lies whole in one run.
///
/// Borrows the configuration, its store and the window, which must have been mapped. Records borrow the window's
/// bytes: before a block leaves the window its record must be erased, or `resetWindow` called before the next use.
/// `status`, `statusText`, `progressPercent` and `cancel` are for any thread, the rest for the one that collates.
class CollationEngine {
public:
    CollationEngine(const CollationEngineConfiguration& configuration, io::MediaStream& window);
    CollationEngine(const CollationEngine&) = delete;
    CollationEngine& operator=(const CollationEngine&) = delete;
    ~CollationEngine();

    /// Reads the data files from the current directory. Must succeed before a pass.
    [[nodiscard]] bool init();

    /// One pass, from where the last one stopped to the end of the window. Adds the blocks of every record that it
    /// makes to `used`. After a partial move of the window it may succeed and add nothing: the edge header still
    /// does not end, and the rest of the window has to make room for it.
    [[nodiscard]] bool doCollation(io::BlockLayout& used);

    /// The blocks of a file that the end of the window cut off in the last pass. They must stay loaded: the next pass
    /// begins there.
    [[nodiscard]] const std::optional<io::BlockRange>& edgeHeader() const { return edgeHeader_; }

    /// The four sets live as long as the engine, and so may be bound once.
    [[nodiscard]] const BinSet& bins() const;
    [[nodiscard]] const HeaderSet& headers() const;
    /// Every record of the window, headers and footers included.
    [[nodiscard]] const FragmentSet& records() const;
    [[nodiscard]] const FooterSet& footers() const;

    /// Each takes a record out of all sets and bins and destroys it. False when it is none of this engine's.
    bool eraseHeader(const Header* header) { return eraseFragment(header); }
    bool eraseFragment(const Fragment* fragment);
    bool eraseFooter(const Footer* footer) { return eraseFragment(footer); }
    /// Destroys all records and bins. The edge header and the place in the plan stay.
    void resetWindow();

    /// Whether the JPEG carver takes a long run of zeros for the end of the image data.
    void setJpegScorerFlag(bool ignoreZeroes);

    [[nodiscard]] CollationStatus status() const { return progress_.status(); }
    [[nodiscard]] std::string statusText() const { return std::string(textOf(status())); }
    /// Of the whole plan.
    [[nodiscard]] int32_t progressPercent() const { return progress_.percent(); }
    /// The running pass finishes with what it has found, and later ones fail. Ignored while the status is `Completed`.
    void cancel() { progress_.cancel(); }

private:
    struct Components;

    const CollationEngineConfiguration& configuration_;
    io::MediaStream& window_;
    CollationProgress progress_;
    std::optional<io::BlockRange> edgeHeader_;
    std::unique_ptr<Components> components_;
};

}  // namespace Reassembly
