/*
 * Creates and fills the image with command-line tools, and makes the changes they have no command
 * for by patching its bytes. The constructor learns the cluster, volume and record sizes, from
 * which later calls turn record and cluster numbers into byte positions. File layouts are not
 * kept: ntfsinfo is asked each time, so a patch to a record shows in the next answer. This makes
 * order matter, since whatever is needed about a file must be asked before its records are marked
 * as free.
 */
#include "support/NtfsVolume.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/Shell.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

// NTFS fixes these numbers: record 0 describes the file table itself, record 6 the bitmap with one
// bit per cluster.
constexpr int64_t kMftRecord = 0;
constexpr int64_t kBitmapRecord = 6;

/// Calls `visit` with the offsets of each sector's last two bytes, of their entry in the update sequence, and of the
/// update sequence number.
template <class Visitor>
void forEachFixup(const Bytes& record, Visitor visit) {
    // Offset 4 holds where the update sequence begins. With 48 there, a record of 1024 bytes gives
    // the visits (510, 50, 48) and (1022, 52, 48).
    const size_t sequence = ByteView(record).u16le(4);
    for (size_t k = 1; k * 512 <= record.size(); ++k) visit(k * 512 - 2, sequence + 2 * k, sequence);
}

void copyTwoBytes(Bytes& bytes, size_t from, size_t to) {
    putField(bytes, to, ByteView(bytes).u16le(from), 2, ByteOrder::Little);
}

}  // namespace

NtfsVolume::NtfsVolume(int64_t kibibytes, const std::string& options) {
    run(concatenate("truncate -s ", kibibytes, "K ", shellWord(image_), " && mkntfs -F -f -q ", options, ' ',
                    shellWord(image_)));
    // The values are taken by position, so this relies on ntfsinfo printing the three lines in
    // this order. A missing line makes `at` throw.
    const auto sizes = ntfsinfo("-m", "/Cluster Size:|Volume Size in Clusters:|MFT Record Size:/ { print $NF }");
    clusterBytes_ = sizes.at(0);
    clusters_ = sizes.at(1);
    recordBytes_ = sizes.at(2);
}

// The content goes through a scratch file because ntfscp copies from a path, and with -t takes the
// modification time from there too.
int64_t NtfsVolume::addFile(const std::string& name, ByteView content, std::time_t modified) {
    const std::string source = shellWord(folder_ / "file");
    writeFile(folder_ / "file", content);
    run(concatenate("touch -d @", modified, ' ', source, " && ntfscp -t ", shellWord(image_), ' ', source, ' ',
                    shellWord("/" + name)));
    return ntfsinfo("-F " + shellWord("/" + name), "/^Dumping Inode/ { print $3 }").at(0);
}

/// Takes half of the free clusters away while the file is written. The file begins as one hole, since only then does
/// ntfscp allocate bit by bit, and put up with small gaps.
int64_t NtfsVolume::addFragmentedFile(const std::string& name, ByteView content) {
    const int64_t number = addFile(name, {});
    run(concatenate("ntfstruncate ", shellWord(image_), ' ', number, ' ', content.size()));

    const int64_t position = bitmapPosition();
    // One bit stands for one cluster. The division rounds down, so up to seven clusters at the end
    // are left alone.
    const Bytes before = read(position, clusters_ / 8);
    Bytes bitmap = before;
    // Fills every other byte: clusters 0 to 7 and 16 to 23 now look used, while 8 to 15 and 24 to
    // 31 stay as they were. That bounds a fragment at 8 clusters.
    for (size_t i = 0; i < bitmap.size(); i += 2) bitmap[i] = 0xFF;
    write(position, bitmap);

    addFile(name, content);
    // Read again, because ntfscp has meanwhile set bits in the odd bytes. Writing `before` back
    // whole would mark the new file's clusters as free.
    bitmap = read(position, clusters_ / 8);
    for (size_t i = 0; i < bitmap.size(); i += 2) bitmap[i] = before[i];
    write(position, bitmap);
    return number;
}

void NtfsVolume::addStream(const std::string& name, const std::string& stream, ByteView content) {
    writeFile(folder_ / "file", content);
    run(concatenate("ntfscp -N ", shellWord(stream), ' ', shellWord(image_), ' ', shellWord(folder_ / "file"), ' ',
                    shellWord("/" + name)));
}

void NtfsVolume::remove(int64_t number) {
    // Must come before the loop, as ntfsinfo no longer reports the runs once the record is out of
    // use.
    markClusters(runsOf(number), false);
    for (const int64_t part : recordsOf(number)) {
        editRecord(part, [](Bytes& record) {
            // A new sequence number makes references to the old file, such as its folder entry,
            // stale.
            putField(record, 16, ByteView(record).u16le(16) + 1, 2, ByteOrder::Little);  // The sequence number.
            record[22] &= ~0x01;                                                         // In use.
        });
    }
}

Bytes NtfsVolume::record(int64_t number) const {
    Bytes record = read(positionOfRecord(number), recordBytes_);
    // On disk each sector ends with the update sequence number. The bytes that belong there are
    // kept in the sequence's entries.
    forEachFixup(record, [&](size_t slot, size_t entry, size_t) { copyTwoBytes(record, entry, slot); });
    return record;
}

void NtfsVolume::editRecord(int64_t number, const std::function<void(Bytes&)>& edit) {
    Bytes bytes = record(number);
    edit(bytes);
    forEachFixup(bytes, [&](size_t slot, size_t entry, size_t sequence) {
        // The order matters: the true bytes must be saved in their entry before the sequence
        // number overwrites them.
        copyTwoBytes(bytes, slot, entry);
        copyTwoBytes(bytes, sequence, slot);
    });
    write(positionOfRecord(number), bytes);
}

void NtfsVolume::markClusters(const io::FileLayout& clusters, bool used) {
    const int64_t position = bitmapPosition();
    // The extra byte covers a last group of fewer than 8 clusters: 4095 clusters need 512 bytes,
    // not 511.
    Bytes bitmap = read(position, clusters_ / 8 + 1);
    for (const io::BlockRange& run : clusters) {
        for (BlockNumber cluster = run.first(); cluster <= run.last(); ++cluster) {
            uint8_t& bits = bitmap.at(cluster / 8);
            // Cluster 19 is bit 3 of byte 2.
            bits = used ? bits | 1 << cluster % 8 : bits & ~(1 << cluster % 8);
        }
    }
    write(position, bitmap);
}

void NtfsVolume::write(int64_t position, ByteView bytes) {
    // Opening for reading as well keeps the content; `out` alone would empty the image.
    std::fstream file(image_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(position) << bytes.text();
}

io::FileLayout NtfsVolume::runsOf(int64_t number) const {
    // Under a $DATA heading, rows of three fields that start with two hexadecimal numbers are
    // runs, and their last two fields are first cluster and length. Rows without a hexadecimal
    // cluster are skipped. Named streams count too, and data held inside the record gives an empty
    // layout.
    const auto fields = ntfsinfo(concatenate("-v -i ", number),
                                 R"(/^Dumping attribute/ { data = $3 == "$DATA" }
                                    data && NF == 3 && $1 ~ /^0x/ && $2 ~ /^0x/ { print $2, $3 })");
    io::FileLayout runs;
    // The ends are inclusive: first cluster 0x100 with length 0x8 becomes 256 to 263.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) runs.append({fields[i], fields[i] + fields[i + 1] - 1});
    return runs;
}

std::vector<int64_t> NtfsVolume::recordsOf(int64_t number) const {
    // `seen` drops repeats, as one record can hold several attributes, and keeps the order of
    // first appearance.
    return ntfsinfo(concatenate("-i ", number), "/^Dumping attribute/ && !seen[$8]++ { print $8 }");
}

int64_t NtfsVolume::freeBytes() const {
    return ntfsinfo("-m", "/Free Clusters:/ { print $3 }").at(0) * clusterBytes_;
}

int64_t NtfsVolume::positionOfRecord(int64_t number) const {
    int64_t offset = number * recordBytes_;
    // Walks the table's runs, since it can be fragmented itself. With 1024-byte records, 4096-byte
    // clusters and a first run of 4 clusters, record 20 lies at 20480 - 16384 = 4096 bytes into
    // the second run.
    for (const io::BlockRange& run : runsOf(kMftRecord)) {
        if (offset < run.length() * clusterBytes_) return run.first() * clusterBytes_ + offset;
        offset -= run.length() * clusterBytes_;
    }
    throw std::out_of_range("no such file record");
}

/// The numbers, decimal or hexadecimal, that the program picks from ntfsinfo's report.
std::vector<int64_t> NtfsVolume::ntfsinfo(const std::string& options, const std::string& awkProgram) const {
    const Bytes report = run("ntfsinfo " + options + ' ' + shellWord(image_) + " | awk " + shellWord(awkProgram));
    std::istringstream words{std::string(ByteView(report).text())};
    std::vector<int64_t> numbers;
    // Base 0 lets the 0x prefix decide between hexadecimal and decimal. A word that is no number
    // throws.
    for (std::string word; words >> word;) numbers.push_back(std::stoll(word, nullptr, 0));
    return numbers;
}

Bytes NtfsVolume::read(int64_t position, int64_t length) const {
    Bytes bytes(length);
    std::ifstream(image_, std::ios::binary).seekg(position).read(reinterpret_cast<char*>(bytes.data()), length);
    return bytes;
}

int64_t NtfsVolume::bitmapPosition() const {
    // Callers read and write on from here without a break, so the bitmap has to lie in one run.
    return runsOf(kBitmapRecord).at(0).first() * clusterBytes_;
}

}  // namespace Reassembly::test
