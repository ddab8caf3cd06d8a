/*
 * Steps through the atoms of a QuickTime file by their size fields and reports how far it got.
 * `AtomWalk::run()` takes the top level and, for each atom, calls `walkChildren()`, which tests
 * the atoms inside it and can end the carve early. Both read through `readAtom()`: an empty result
 * means a block that is not loaded, while a loaded header that makes no sense gives an `Atom` that
 * fails the checks. The walk reports a stop or a missing block, never a found end.
 */
#include "carving/carvers/SequentialCarverQt.h"

#include <algorithm>

#include "carving/carvers/Outcomes.h"

namespace Reassembly {
namespace {

constexpr size_t kAtomHeaderSize = 8;

/// The children of an atom that is given up are walked again from every header among them. No movie has as many.
constexpr int kMostChildren = 1024;

constexpr std::string_view kKnownTypes[] = {
    "albm", "auth", "bpcc", "bxml", "ccid", "cdef", "clip", "clsf", "cmap", "co64", "colr", "cprt", "crgn", "crhd",
    "ctab", "ctts", "cvru", "dcfD", "dinf", "dref", "dscp", "edts", "elst", "free", "frma", "gnre", "grpi", "hdlr",
    "hmhd", "icnu", "ihdr", "iinf", "iloc", "imap", "imif", "infu", "iods", "iphd", "ipmc", "ipro", "jp2c", "jp2h",
    "jp2i", "kmat", "kywd", "lgpn", "lgtn", "load", "loci", "lrcu", "m7hd", "matt", "mdat", "mdhd", "mdia", "mdri",
    "mehd", "meta", "mfhd", "mfra", "mfro", "minf", "mjhd", "moof", "moov", "mvex", "mvhd", "nmhd", "ochd", "odaf",
    "odda", "odhd", "odhe", "odrb", "odrm", "odtt", "ohdr", "padb", "pclr", "pdin", "perf", "pitm", "pnot", "resc",
    "resd", "rtng", "sbgp", "schi", "schm", "sdep", "sdhd", "sdtp", "sdvp", "sgpd", "sinf", "skip", "smhd", "stbl",
    "stco", "stdp", "stsc", "stsd", "stsh", "stss", "stsz", "stts", "stz2", "subs", "tfhd", "tfra", "titl", "tkhd",
    "traf", "trak", "tref", "trex", "trun", "tsel", "udta", "uinf", "ulst", "uuid", "vmhd", "wide", "yrrc",
};
// `readAtom()` finds types by binary search, which needs byte order, so a new type must go in its
// sorted place.
static_assert(std::ranges::is_sorted(kKnownTypes));

struct Atom {
    uint32_t size;  ///< With the header.
    bool isKnown;

    [[nodiscard]] bool hasSize() const { return size > 0 && size <= INT32_MAX; }
};

/// Nothing when the block is not loaded.
std::optional<Atom> readAtom(const io::WindowReader& file, uint64_t offset) {
    const auto bytes = file.peek<kAtomHeaderSize>(offset);
    if (!bytes) return std::nullopt;
    const ByteView header = *bytes;
    return Atom{header.u32be(0), std::ranges::binary_search(kKnownTypes, header.from(sizeof(uint32_t)).text())};
}

class AtomWalk {
public:
    explicit AtomWalk(const io::WindowReader& file) : file_(file) {}

    Carve run() {
        uint64_t lastAtom = 0;
        uint64_t offset = 0;
        while (const auto atom = readAtom(file_, offset)) {
            if (!atom->hasSize() || !atom->isKnown) return stopped(file_, lastAtom);
            if (const auto end = walkChildren(offset, atom->size)) return *end;
            // Moves on only once the children have passed. With good atoms at 0 and 108 and an
            // unknown type at 500, the carve stops at 108.
            lastAtom = offset;
            offset += atom->size;
        }
        return blockMissing(file_, lastAtom);
    }

private:
    /// The carve's answer when it ends inside this atom.
    std::optional<Carve> walkChildren(uint64_t parent, uint32_t parentSize) {
        // Positions count from the parent's start, so the children of a 24-byte parent begin at 8.
        // A 16-byte child brings the position to exactly 24 and ends the loop; one of 20 bytes
        // overshoots to 28, and the parent is given up.
        uint64_t position = kAtomHeaderSize;
        for (int count = 0; count < kMostChildren; ++count) {
            const auto child = readAtom(file_, parent + position);
            if (!child) return blockMissing(file_, lastChild_);
            // What cannot be a size shows that the atom holds data, not atoms.
            if (!child->hasSize() || child->size > parentSize) break;
            if (!child->isKnown) return stopped(file_, parent);

            lastChild_ = parent + position;
            position += child->size;
            if (position > parentSize) return stopped(file_, parent);
            if (position == parentSize) break;
        }
        return std::nullopt;
    }

    const io::WindowReader& file_;
    // Kept from one parent to the next, so a parent whose first child is not loaded answers with
    // the last child seen before it, or 0.
    uint64_t lastChild_ = 0;
};

}  // namespace

Carve SequentialCarverQt::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    return AtomWalk(file).run();
}

}  // namespace Reassembly
