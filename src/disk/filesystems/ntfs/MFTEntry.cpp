/*
 * Puts a file back together from its base record and extension records, and answers questions
 * about its data. The caller tests an extension with `owns`, passes it to `absorb`, and calls
 * `joinStreams` after the last one. Until then `data` may find just one piece of the stream, and
 * `size` and `lacksRuns` build on it.
 */
#include "disk/filesystems/ntfs/MFTEntry.h"

#include <span>
#include <tuple>

#include "disk/filesystems/FileLayoutBuilder.h"
#include "utils/Arithmetic.h"

namespace Reassembly::ntfs {
namespace {

template <class Field>
void fillIn(Field& field, const Field& other) {
    // A default value counts as unknown, so what the entry already has is kept.
    if (field == Field{}) field = other;
}

template <class Container>
size_t bytesIn(const Container& elements) {
    return elements.capacity() * sizeof(typename Container::value_type);
}

/// The pieces are in the order of the file. Runs that follow a lost piece are left out, since their bytes would come
/// at the wrong place.
StreamEntry join(std::span<StreamEntry> pieces) {
    FileLayoutBuilder runs;
    uint64_t endVcn = 0;
    for (const StreamEntry& piece : pieces) {
        // Pieces [0, 100), [100, 180) and [250, 300) give the runs of the first two and an end of
        // 180.
        if (piece.firstVcn > endVcn) break;
        for (const io::BlockRange& run : piece.runs) runs.add(run);
        endVcn = std::max(endVcn, piece.endVcn);
    }
    // The first piece supplies the name and size. It is moved only now, after its runs have been
    // read.
    StreamEntry stream = std::move(pieces.front());
    stream.runs = runs.layout();
    stream.endVcn = endVcn;
    return stream;
}

}  // namespace

const StreamEntry* MFTEntry::data() const {
    const auto found = std::ranges::find_if(streams, [](const StreamEntry& stream) { return stream.name.empty(); });
    return found == streams.end() ? nullptr : &*found;
}

const io::FileLayout& MFTEntry::mainRuns() const {
    // Without an index or data, this refers to the empty `indexRuns`.
    return indexRuns.empty() && data() ? data()->runs : indexRuns;
}

size_t MFTEntry::footprint() const {
    size_t bytes =
        sizeof(MFTEntry) + bytesIn(dosName) + bytesIn(longName) + bytesIn(indexRuns) + bytesIn(attributeRuns);
    for (const StreamEntry& stream : streams) bytes += sizeof(stream) + bytesIn(stream.name) + bytesIn(stream.runs);
    return bytes;
}

bool MFTEntry::lacksRuns(int64_t clusterBytes) const {
    if (!hasExtensions || isResident()) return false;
    if (!data()) return size() > 0;
    // A size of 10,000 bytes in clusters of 4096 needs three clusters, so an end of 2 means that
    // runs are missing.
    return data()->firstVcn > 0 || data()->endVcn < ceilDiv<uint64_t>(size(), clusterBytes);
}

bool MFTEntry::owns(const MFTEntry& extension) const {
    if (extension.deleted && !deleted) return false;
    // A reference has the sequence number in its top 16 bits, where 0 stands for any.
    const auto wanted = static_cast<uint16_t>(extension.baseReference >> 48);
    // Freeing a record raises its number, so a deleted file at 6 still owns an extension that
    // names 5.
    return wanted == 0 || wanted == sequenceNumber || (deleted && wanted + 1 == sequenceNumber);
}

void MFTEntry::absorb(MFTEntry extension) {
    hasExtensions = true;
    if (parent == kNoRecord) parent = extension.parent;
    fillIn(dosName, extension.dosName);
    fillIn(longName, extension.longName);
    fillIn(sizeInName, extension.sizeInName);
    fillIn(creationTime, extension.creationTime);
    fillIn(modificationTime, extension.modificationTime);
    fillIn(accessTime, extension.accessTime);
    fillIn(indexRuns, extension.indexRuns);
    for (StreamEntry& piece : extension.streams) streams.emplace_back(std::move(piece)).inExtension = true;
    std::ranges::copy(extension.attributeRuns, std::back_inserter(attributeRuns));
}

void MFTEntry::joinStreams() {
    // A lone piece that starts later still goes through `join`, which drops its runs.
    if (streams.size() == 1 && streams.front().firstVcn == 0) return;
    std::ranges::stable_sort(streams, {},
                             [](const StreamEntry& piece) { return std::tie(piece.name, piece.firstVcn); });
    std::vector<StreamEntry> joined;
    for (auto first = streams.begin(); first != streams.end();) {
        // The end is found before `join` moves the name out of the first piece.
        const auto end =
            std::find_if(first, streams.end(), [&](const StreamEntry& piece) { return piece.name != first->name; });
        joined.push_back(join({first, end}));
        first = end;
    }
    streams = std::move(joined);
}

}  // namespace Reassembly::ntfs
