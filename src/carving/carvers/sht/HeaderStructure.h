#pragma once

#include <optional>
#include <vector>

#include "utils/ByteView.h"

namespace Reassembly {

/// What the segments of a JPEG before its image data show of its bytes by their own structure, where a seam score
/// has nothing to go by: an XMP packet is text that ends in its trailer, an ICC profile has its size, its tag table
/// and tone curves that do not turn back, Exif keeps its directories inside the segment and has a thumbnail that
/// decodes. Borrows nothing.
class HeaderStructure {
public:
    /// `bytes` from the start marker on, as far as they are known. Only what lies from `from` on is examined, and only
    /// joins from there on can be vouched for: what comes before is taken to have been examined already.
    explicit HeaderStructure(ByteView bytes, uint64_t from = 0);

    /// The first byte shown not to be the photo's own. A break lies at or before it.
    [[nodiscard]] std::optional<uint64_t> contradiction() const { return contradiction_; }
    /// Where the first scan's data begins; nothing when the bytes end before.
    [[nodiscard]] std::optional<uint64_t> scanData() const { return scanData_; }
    /// True when the bytes just before `join` and those from it on are shown to belong together: both lie in one
    /// structure that was checked from end to end, or `join` follows such a segment.
    ///
    /// Text can follow text anywhere, so a packet of text shows a join within it only when the bytes before the join
    /// are known to end where the photo broke: then the length of its segment leaves one place for the rest. Without
    /// `breakKnown` a piece of other text from before the rest fits as well, whatever it leaves out.
    [[nodiscard]] bool vouchesFor(uint64_t join, bool breakKnown = true) const;

private:
    /// The bytes of one segment's payload, counted from the start of the file.
    struct Payload {
        uint64_t begin;
        uint64_t end;  ///< As the length has it; the bytes may end before.
        ByteView bytes;
        [[nodiscard]] bool isWhole() const { return bytes.size() == end - begin; }
    };

    void walk();
    void examine(uint8_t marker, const Payload& payload);
    void examineXmp(const Payload& payload, uint64_t textBegin);
    void examineIcc(const Payload& payload, uint64_t profileBegin);
    void examineExif(const Payload& payload, uint64_t tiffBegin);
    void contradict(uint64_t offset);
    /// Joins strictly between `begin` and `end` are vouched for; by the length of the text's segment alone when
    /// `isText`.
    void vouch(uint64_t begin, uint64_t end, bool isText = false) { vouched_.push_back({begin, end, isText}); }

    struct Range {
        uint64_t begin;
        uint64_t end;
        bool isText;
    };

    ByteView bytes_;
    uint64_t from_;
    std::optional<uint64_t> contradiction_;
    std::optional<uint64_t> scanData_;
    std::vector<Range> vouched_;
};

}  // namespace Reassembly
