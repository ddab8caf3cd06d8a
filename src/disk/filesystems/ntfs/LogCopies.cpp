/*
 * Searches the journal page by page for copies of file records and indexes their runs by record
 * number and name. `scanForFileRecords` cuts out candidates, the parser decides which are records,
 * and `add` stores the runs of those that describe a file completely. Later copies replace earlier
 * ones in the two indexes, so `findRuns` gives the last one scanned.
 */
#include "disk/filesystems/ntfs/LogCopies.h"

#include <array>
#include <utility>

namespace Reassembly::ntfs {
namespace {

constexpr size_t kPageBytes = 4096;
constexpr size_t kPageHeaderBytes = 64;
constexpr int64_t kPageSectors = kPageBytes / kSectorBytes;

/// More than a real journal yields, but a bound for a damaged table that calls the whole volume its journal.
constexpr size_t kMostBytesHeld = 64 << 20;

using Page = std::array<uint8_t, kPageBytes>;

std::optional<Page> readLogPage(SectorCursor& log, int64_t position) {
    Page page;
    log.seek(position);
    if (!log.read(page)) return std::nullopt;
    // Fixups apply only to pages with this signature; others are searched as they are.
    if (ByteView(page).matches(0, "RCRD")) applyFixups(page);
    return page;
}

/// Appends the rest of a record that the end of a page has cut: the data of the next page, up to about the next copy.
void appendLogContinuation(ByteView nextPage, std::vector<uint8_t>& record) {
    constexpr size_t kLeadOfCopy = 40;
    const size_t nextCopy = nextPage.text().find(kRecordSignature);
    // Also keeps the unsigned subtraction below from wrapping round.
    if (nextCopy < kLeadOfCopy) return;
    std::ranges::copy(nextPage.from(kPageHeaderBytes, nextCopy - kLeadOfCopy), std::back_inserter(record));
}

}  // namespace

void LogCopies::scanForFileRecords(io::MediaStream& window, const MFTRecordParser& parser, const io::FileLayout& runs) {
    SectorCursor log(window, parser.geometry().sectorsOf(runs));
    const size_t recordSize = parser.geometry().recordSize;
    const std::optional<Page> firstPage = readLogPage(log, 0);
    std::optional<Page> next = firstPage;
    std::vector<uint8_t> record;

    for (int64_t position = 0; position < log.size() && bytesHeld_ < kMostBytesHeld; position += kPageSectors) {
        const bool wraps = position + kPageSectors >= log.size();
        // The page after the last is the first, since the journal is circular. `next` moves on
        // even when the current page could not be read.
        const auto page = std::exchange(next, wraps ? firstPage : readLogPage(log, position + kPageSectors));
        if (!page) continue;

        const std::string_view text = ByteView(*page).text();
        for (size_t at = text.find(kRecordSignature); at != text.npos; at = text.find(kRecordSignature, at + 1)) {
            const ByteView start = ByteView(*page).from(at, recordSize);
            record.assign(start.begin(), start.end());
            if (record.size() < kSectorBytes && next) appendLogContinuation(*next, record);
            // Pads a short copy with zeros, or trims a continuation that was too long.
            record.resize(recordSize);
            if (const auto copy = parser.parseFileRecord(record)) add(*copy);
        }
    }
}

void LogCopies::add(const MFTEntry& copy) {
    // Names are remembered before the check below, so a copy without runs still passes its names
    // on.
    if (!copy.longName.empty()) longName_ = copy.longName;
    if (!copy.dosName.empty()) dosName_ = copy.dosName;
    // With extension records, the copy has only some of the file's runs.
    if (copy.mainRuns().empty() || copy.hasExtensions || copy.isExtension()) return;

    // The index is taken before `push_back`, so it is that of the new element.
    if (!longName_.empty()) byLongName_[{copy.recordNumber, longName_}] = runs_.size();
    if (!dosName_.empty()) byDosName_[{copy.recordNumber, dosName_}] = runs_.size();
    runs_.push_back(copy.mainRuns());
    bytesHeld_ += copy.footprint() + (longName_.size() + dosName_.size()) * sizeof(char16_t);
}

const io::FileLayout* LogCopies::findRuns(const MFTEntry& entry) const {
    const auto newestIn = [&](const Index& index, const std::u16string& name) -> std::optional<size_t> {
        const auto found = index.find({entry.recordNumber, name});
        if (found == index.end()) return std::nullopt;
        return found->second;
    };
    // An empty optional compares less than a filled one, so a match by either name wins over none,
    // and the higher index over the lower.
    const auto newest = std::max(newestIn(byLongName_, entry.longName), newestIn(byDosName_, entry.dosName));
    // Points into `runs_`, so a further scan may invalidate it.
    return newest ? &runs_[*newest] : nullptr;
}

}  // namespace Reassembly::ntfs
