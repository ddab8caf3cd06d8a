#include "decoders/shared/TiffPruner.h"

#include "decoders/raw/tiff/Reader.h"

namespace Reassembly {
namespace {

using namespace std::string_view_literals;
using tiff::Tag;

/// What the values may add up to: some times the structure's size, which leaves room for counts that are merely
/// damaged, and never more than several times what the most talkative cameras write.
constexpr uint64_t kTimesTheSize = 4;
constexpr uint64_t kMostValueBytes = 4 << 20;
constexpr uint64_t kMostBytesInNotes = 256 << 10;
constexpr size_t kMostEntries = 16'384;
constexpr int kMostNotes = 4;

// As far as Exiv2 looks.
constexpr int kChainLength = 4;
constexpr int kDeepestDirectory = 2;
constexpr uint32_t kMostSubDirectories = 9;
constexpr uint64_t kShortestNote = 18;

/// Where a maker note's directory is, and which of its entries lead to further ones.
struct NoteFormat {
    enum Base { Structure, Note, OwnHeader };

    std::string_view signature;
    uint32_t headerSize = 0;
    Base base = Structure;  ///< What its offsets count from. A TIFF header of its own comes after `headerSize`.
    Tag firstPointer = {};
    Tag lastPointer = {};
    std::optional<ByteOrder> order = {};
};

constexpr Tag kNikonPreview{0x0011};
constexpr Tag kFirstOlympusDirectory{0x2010};
constexpr Tag kLastOlympusDirectory{0x3000};
constexpr Tag kSonysMinoltaNote{0xB028};

/// The first that matches holds.
constexpr NoteFormat kNoteFormats[] = {
    {"Nikon\0\1"sv, 8},
    {"Nikon\0"sv, 10, NoteFormat::OwnHeader, kNikonPreview, kNikonPreview},
    {"OLYMPUS\0"sv, 12, NoteFormat::Note, kFirstOlympusDirectory, kLastOlympusDirectory},
    {"OLYMP\0"sv, 8, NoteFormat::Structure, kFirstOlympusDirectory, kLastOlympusDirectory},
    {"SONY ", 12, NoteFormat::Structure, kSonysMinoltaNote, kSonysMinoltaNote},
    {"FUJIFILM", 12, NoteFormat::Note, {}, {}, ByteOrder::Little},
    {"QVC\0"sv, 6, NoteFormat::Structure, {}, {}, ByteOrder::Big},
    {"PENTAX \0"sv, 10, NoteFormat::Note},
    {"AOC\0"sv, 6},
    {"Panasonic", 12},
    {"SIGMA\0"sv, 10},
    {"FOVEON\0"sv, 10},
    {"", 0, NoteFormat::Structure, kSonysMinoltaNote, kSonysMinoltaNote},
};

bool pointsAtDirectories(Tag tag) {
    return tag == Tag::SubIfds || tag == Tag::ExifIfd || tag == Tag::GpsIfd || tag == Tag::InteroperabilityIfd;
}

/// One walk over a structure, which finds the entries whose values are too dear.
class Audit {
public:
    explicit Audit(ByteView structure)
        : bytes_(structure),
          valueBytesLeft_(std::min<uint64_t>(kTimesTheSize * structure.size(), kMostValueBytes)),
          noteBytesLeft_(std::min<uint64_t>(structure.size(), kMostBytesInNotes)) {
        const tiff::Reader reader(structure);
        auto offset = reader.firstOffset();
        for (int i = 0; i < kChainLength && offset.value_or(0) != 0; ++i) {
            const tiff::Directory directory = read(reader, *offset);
            walk(reader, directory, 0);
            offset = directory.next;
        }
    }

    [[nodiscard]] bool isComplete() const { return entriesRead_ <= kMostEntries; }
    /// By their offsets in the structure.
    [[nodiscard]] const std::vector<uint64_t>& dearEntries() const { return dearEntries_; }

private:
    tiff::Directory read(const tiff::Reader& reader, uint64_t offset) {
        if (!isComplete()) return {};
        tiff::Directory directory = reader.directory(offset, tiff::Reader::kMaxEntries, UINT32_MAX);
        entriesRead_ += directory.entries.size();
        return directory;
    }

    void walk(const tiff::Reader& reader, const tiff::Directory& directory, int depth) {
        for (const tiff::Entry& entry : directory.entries) {
            const bool isNote = entry.tag == Tag::MakerNote || entry.tag == Tag::DngPrivateData;
            if (isNote && ++notes_ <= kMostNotes) {
                walkNote(reader, entry.values);
            } else if (isNote) {
                condemn(directory, entry);
            } else if (pay(directory, entry, valueBytesLeft_) && depth < kDeepestDirectory &&
                       pointsAtDirectories(entry.tag)) {
                for (uint32_t i = 0; i < std::min(entry.count, kMostSubDirectories); ++i) {
                    if (const auto offset = reader.number(entry, i)) walk(reader, read(reader, *offset), depth + 1);
                }
            }
        }
    }

    void walkNote(const tiff::Reader& outer, const tiff::Extent& note) {
        if (note.length < kShortestNote) return;
        const NoteFormat& format = *std::ranges::find_if(
            kNoteFormats, [&](const NoteFormat& known) { return outer.matches(note.offset, known.signature); });

        uint64_t start = note.offset + format.headerSize;
        tiff::Reader reader = outer.embeddedAt(format.base == NoteFormat::Note ? note.offset : 0, format.order);
        if (format.base == NoteFormat::OwnHeader) {
            reader = outer.embeddedAt(start, outer.byteOrderAt(start));
            start = reader.resolve(reader.firstOffset().value_or(0));
        }

        const tiff::Directory directory = read(reader, start);
        for (const tiff::Entry& entry : directory.entries) {
            const bool isPointer = entry.tag >= format.firstPointer && entry.tag <= format.lastPointer &&
                                   entry.type != tiff::Type::Undefined && format.lastPointer != Tag{};
            if (!pay(directory, entry, noteBytesLeft_) || !isPointer) continue;
            const tiff::Directory inner = read(reader, reader.resolve(reader.number(entry).value_or(0)));
            for (const tiff::Entry& innerEntry : inner.entries) pay(inner, innerEntry, noteBytesLeft_);
        }
    }

    /// A value that is not all there costs nothing, since Exiv2 passes over it.
    bool pay(const tiff::Directory& directory, const tiff::Entry& entry, uint64_t& bytesLeft) {
        const uint64_t cost = bytes_.slice(entry.values.offset, entry.values.length).size();
        if (cost <= sizeof(uint32_t)) return true;
        if (cost > std::min<uint64_t>(bytesLeft, TiffPruner::kLargestValue)) {
            condemn(directory, entry);
            return false;
        }
        bytesLeft -= cost;
        return true;
    }

    void condemn(const tiff::Directory& directory, const tiff::Entry& entry) {
        const size_t index = &entry - directory.entries.data();
        dearEntries_.push_back(directory.offset + sizeof(uint16_t) + index * tiff::Entry::kSize);
    }

    ByteView bytes_;
    uint64_t valueBytesLeft_;
    uint64_t noteBytesLeft_;
    size_t entriesRead_ = 0;
    int notes_ = 0;
    std::vector<uint64_t> dearEntries_;
};

}  // namespace

bool TiffPruner::prune(ByteView structure) {
    if (structure.empty()) return true;
    const size_t start = structure.data() - file_.data();
    const Audit before(bytes().slice(start, structure.size()));
    if (before.dearEntries().empty()) return before.isComplete();

    if (copy_.empty()) copy_.assign(file_.begin(), file_.end());
    // What is left is an entry without values, of no known tag or type.
    for (const uint64_t entry : before.dearEntries()) std::fill_n(&copy_[start + entry], tiff::Entry::kSize, 0);

    // Where directories overlap, that may have made new entries.
    const Audit after(bytes().slice(start, structure.size()));
    return after.isComplete() && after.dearEntries().empty();
}

}  // namespace Reassembly
