#pragma once

#include <map>
#include <memory>

#include "carving/carvers/SequentialCarver.h"
#include "carving/carvers/sht/SHTScorerJpeg.h"
#include "carving/collation/CarveAllowance.h"
#include "utils/FileType.h"

namespace Reassembly {

/// The carvers of one engine, and the choice among them by file type. Borrows the window.
class CarverSet {
public:
    /// A carver's answer, and what it took the file for.
    struct Extent : Carve {
        FileType type;
    };

    explicit CarverSet(const io::MediaStream& window) : window_(window) {}

    /// Must succeed before any carve. Reads the probability tables from the current directory.
    [[nodiscard]] bool createCarvers();
    void setIgnoreZeroes(bool ignore) { jpegScorer_.setIgnoreZeroes(ignore); }

    /// For a type without a carver, both stop at `block`. So does a header whose type has used up its allowance.
    [[nodiscard]] Extent carveHeaderHit(FileType type, BlockNumber block);
    [[nodiscard]] Extent carveKeywordHit(FileType type, BlockNumber block, std::string_view label, uint32_t hitOffset);

private:
    template <class Carver>
    SequentialCarver& create(FileType type);
    [[nodiscard]] SequentialCarver* carverOf(FileType type) const;

    const io::MediaStream& window_;
    SHTScorerJpeg jpegScorer_;
    std::map<FileType, std::unique_ptr<SequentialCarver>> carvers_;
    std::map<FileType, CarveAllowance> allowances_;
};

}  // namespace Reassembly
