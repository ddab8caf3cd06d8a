#include "disk/filesystems/ntfs/MasterFileTable.h"

#include "disk/filesystems/FileLayoutBuilder.h"
#include "utils/Diagnostics.h"

namespace Reassembly::ntfs {
namespace {

/// How often a part of the table that an extension record brought to light may bring a further part to light. NTFS
/// keeps these records at the start of the table, so once is the rule.
constexpr int kMostExtensionRounds = 64;

/// Room for some 300,000 extension records. Files with later ones are listed as if those had been lost.
constexpr size_t kMostExtensionBytes = 128 << 20;

void appendRuns(FileLayoutBuilder& table, const io::FileLayout& runs) {
    for (const io::BlockRange& run : runs) {
        if (table.add(run)) continue;
        diagnose("Error inserting : ", run.first(), "->", run.last(),
                 " Reassembly::NTFSTableDecoder::parseMFTTableNew:2918");
    }
}

}  // namespace

std::optional<MFTEntry> readRecord(SectorCursor& table, const MFTRecordParser& parser) {
    const int64_t position = table.sector() * kSectorBytes;
    std::vector<uint8_t> record(parser.geometry().recordSize);
    auto entry = table.read(record) ? parser.parseFileRecord(record, position) : std::nullopt;
    if (entry && !entry->wellFormed) entry.reset();
    return entry;
}

MasterFileTable::MasterFileTable(io::MediaStream& window, const MFTRecordParser& parser, const io::FileLayout& runs)
    : window_(window), parser_(parser) {
    FileLayoutBuilder clusters;
    std::vector<StreamEntry> pieces(1);
    pieces.front().runs = runs;

    const int64_t recordSectors = parser.geometry().recordSize / kSectorBytes;
    int64_t searched = 0;
    for (int round = 0; round < kMostExtensionRounds && !pieces.empty(); ++round) {
        std::ranges::stable_sort(pieces, {}, &StreamEntry::firstVcn);
        for (const StreamEntry& piece : pieces) appendRuns(clusters, piece.runs);
        sectors_ = parser.geometry().sectorsOf(clusters.layout());

        SectorCursor table(window, sectors_);
        table.seek(searched);
        pieces = gatherExtensions(table);
        searched = table.size() - table.size() % recordSectors;
    }
}

/// Keeps the extension records from the cursor on, and returns the pieces of the table that they describe.
std::vector<StreamEntry> MasterFileTable::gatherExtensions(SectorCursor& table) {
    std::vector<StreamEntry> pieces;
    while (!table.atEnd() && extensionBytes_ < kMostExtensionBytes) {
        const int64_t start = table.position();
        if (!MFTRecordParser::isExtensionRecord(table.next())) {
            table.seek(start + parser_.geometry().recordSize / kSectorBytes);
            continue;
        }
        table.seek(start);
        auto extension = readRecord(table, parser_);
        if (!extension) continue;

        const RecordNumber base = extension->baseNumber();
        if (base == kMftRecord && !extension->deleted && extension->data()) pieces.push_back(*extension->data());
        extensionBytes_ += extension->footprint();
        extensions_.emplace(base, std::move(*extension));
    }
    return pieces;
}

void MasterFileTable::forEachFile(const std::function<void(const MFTEntry&)>& visit) {
    RecordNumber number = kNoRecord;
    for (SectorCursor table(window_, sectors_); !table.atEnd();) {
        auto entry = readRecord(table, parser_);
        number = entry && entry->recordNumber > 0 ? entry->recordNumber : number + 1;
        if (!entry || entry->isExtension()) continue;

        entry->recordNumber = number;
        mergeExtensions(*entry);
        visit(*entry);
    }
}

void MasterFileTable::mergeExtensions(MFTEntry& base) {
    const auto [first, end] = extensions_.equal_range(base.recordNumber);
    for (auto extension = first; extension != end; ++extension) {
        if (base.owns(extension->second)) base.absorb(std::move(extension->second));
    }
    extensions_.erase(first, end);
    base.joinStreams();
}

}  // namespace Reassembly::ntfs
