#pragma once

#include <functional>
#include <map>

#include "disk/filesystems/ntfs/MFTRecordParser.h"
#include "io/MediaStream.h"

namespace Reassembly::ntfs {

/// Reads the $MFT file by file. Borrows the window and the parser.
///
/// An extension record may lie before or after its base, and may hold anything: the name, the first runs or the last.
/// So the table is read twice, first for the extension records alone, and every file is whole when it is handed out.
class MasterFileTable {
public:
    /// Gathers the extension records. `runs` are those of the $MFT's base record; its extension records add the rest.
    MasterFileTable(io::MediaStream& window, const MFTRecordParser& parser, const io::FileLayout& runs);

    /// Hands out each file, live or deleted, in the order of the table: its base record with its number, merged with
    /// its extension records. Passes over what cannot be read or parsed. Call it once.
    void forEachFile(const std::function<void(const MFTEntry&)>& visit);

    /// After `forEachFile`: the extension records whose base record never came, by the number of that base.
    [[nodiscard]] const std::multimap<RecordNumber, MFTEntry>& orphans() const { return extensions_; }

private:
    [[nodiscard]] std::vector<StreamEntry> gatherExtensions(SectorCursor& table);
    void mergeExtensions(MFTEntry& base);

    io::MediaStream& window_;
    const MFTRecordParser& parser_;
    io::FileLayout sectors_;
    std::multimap<RecordNumber, MFTEntry> extensions_;
    size_t extensionBytes_ = 0;
};

/// Reads and parses the record at the cursor, which passes it. Nothing unless it is a well-formed file record.
[[nodiscard]] std::optional<MFTEntry> readRecord(SectorCursor& table, const MFTRecordParser& parser);

}  // namespace Reassembly::ntfs
