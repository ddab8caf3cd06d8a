/*
 * Builds small volumes and partitioned disks for the fuzzer of whole media. The FAT, NTFS and HFS
 * builders add files, remove some and, for FAT and HFS, write another into the gaps, so that live,
 * deleted and scattered files occur together. The order of these steps decides what lies where.
 */
#include "fuzz/seeds/Seeds.h"
#include "support/HfsVolume.h"
#include "support/NtfsVolume.h"
#include "support/Shell.h"
#include "support/Volumes.h"
#include "utils/Diagnostics.h"

namespace Reassembly::test {
namespace {

constexpr size_t kSector = 512;

// These are the fixed numbers of the system files' records in the master file table.
enum NtfsSystemFile { kMirror = 1, kJournal = 2, kAttributeDefinitions = 4, kSecurity = 9, kUpperCase = 10 };

Bytes fatVolume(int64_t kibibytes, const std::string& options) {
    FatVolume volume(kibibytes, options);
    volume.makeFolder("DCIM");
    volume.makeFolder("DCIM/Gone");
    for (const char* path : {"A.JPG", "DCIM/A long näme.jpeg", "DCIM/Gone/b.nef", "DCIM/Deleted too.png"}) {
        volume.addFile(path, Bytes(1500));
    }
    // The gap of 1500 bytes must exist before the 5000 bytes of SPLIT.JPG are written, or that
    // file would have no reason to be split. The later removals come after it, so it cannot
    // overwrite what they free.
    volume.remove("A.JPG");
    volume.addFile("DCIM/SPLIT.JPG", Bytes(5000));
    volume.remove("DCIM/Gone");
    volume.remove("DCIM/Deleted too.png");
    return volume.bytes();
}

/// Zeros in place of the system files' contents, which would be nine tenths of the input. The tools then refuse the
/// volume.
void emptySystemFiles(NtfsVolume& volume) {
    // All runs are collected before the first write, while the volume can still be queried.
    io::FileLayout runs;
    for (const int64_t number : {kMirror, kJournal, kAttributeDefinitions, kSecurity, kUpperCase}) {
        for (const io::BlockRange& run : volume.runsOf(number)) runs.append(run);
    }
    for (const io::BlockRange& run : runs) {
        volume.write(run.first() * volume.clusterBytes(), Bytes(run.length() * volume.clusterBytes()));
    }
}

Bytes ntfsVolume(int64_t kibibytes, const std::string& options, size_t scatteredBytes) {
    NtfsVolume volume(kibibytes, options);
    volume.addFile("resident.txt", prose(100));
    volume.addFile("live.jpg", Bytes(5000));
    volume.addStream("live.jpg", "short", prose(30));
    volume.addStream("live.jpg", "long", Bytes(3000));
    volume.addFragmentedFile("scattered.jpg", Bytes(scatteredBytes));
    const int64_t deleted = volume.addFile("deleted.jpg", Bytes(5000));
    // The record is copied before the removal and so shows the file as still in use. The journal's
    // place is also looked up now, before the system files are emptied.
    const Bytes logCopy = volume.record(deleted);
    const int64_t journal = volume.runsOf(kJournal).front().first() * volume.clusterBytes();

    volume.remove(deleted);
    emptySystemFiles(volume);
    volume.write(journal, bytesOf("RCRD"));
    // Emptying the journal comes first, or it would erase these copies. One copy starts 256 bytes
    // before the end of the first 4096-byte page and runs across the boundary; the other starts on
    // a page.
    volume.write(journal + 4096 - 256, logCopy);
    volume.write(journal + 8192, logCopy);
    return volume.bytes();
}

/// With enough pieces in one file for it to need the extents overflow file.
Bytes hfsVolume() {
    HfsVolume volume(800);
    volume.makeFolder("DCIM");
    for (int i = 0; i < 12; ++i) volume.addFile(concatenate("DCIM/", i, ".jpg"), Bytes(2048));
    // Only 2048 bytes stay free. Removing every second file adds six separate gaps of 2048, and
    // 11,000 bytes need at least six of these places, while an HFS catalog record holds three
    // extents.
    volume.addFile("filler", Bytes(volume.freeBytes() - 2048));
    for (int i = 0; i < 12; i += 2) volume.remove(concatenate("DCIM/", i, ".jpg"));
    volume.addFile("scattered.jpg", Bytes(11'000));
    return volume.bytes();
}

Bytes hfsPlusDisk() {
    const TempDir folder;
    std::filesystem::create_directory(folder / "DCIM");
    for (int i = 0; i < 14; ++i) writeFile(folder / concatenate("DCIM/", i, ".jpg"), Bytes(3000));
    // The dates are set last, since writing the files would change them again.
    run("find " + shellWord(folder.path()) + " -exec touch -t 202001010000 {} +");
    return appleDisk(folder.path());
}

Bytes withVolumeAt(size_t sector, Bytes disk) {
    // The volume of 100 KiB is 200 sectors long, just the size of the first partition in both maps
    // below.
    put(disk, sector * kSector, fatVolume(100, "-s 1"));
    return disk;
}

}  // namespace

std::vector<SeedMedium> seedMedia() {
    // Each line is a start, a size and a type. Type 5 is an extended partition over sectors 300 to
    // 599, and the two after it lie inside. Fixed identifiers here and in the GPT keep the seeds
    // the same.
    const std::string mbr = "label: dos\nlabel-id: 1\n64,200,1\n300,300,5\n310,50,7\n400,50,b\n";
    const std::string gpt =
        "label: gpt\nlabel-id: 00000000-0000-4000-8000-000000000001\nfirst-lba: 34\n"
        "start=64, size=200, uuid=00000000-0000-4000-8000-000000000002\n"
        "start=300, size=50, uuid=00000000-0000-4000-8000-000000000003\n";
    // The second NTFS volume scatters 900,000 bytes over 1758 clusters of 512 bytes, against 13
    // clusters in the first, so that the list of runs can outgrow one record.
    return {{"fat12", fatVolume(100, "-s 2 -n CARD")},
            {"fat16", fatVolume(2200, "-F 16 -s 1")},
            {"fat32", fatVolume(34'000, "-F 32 -s 1")},
            {"ntfs", ntfsVolume(2048, "-c 4096 -L CARD", 50'000)},
            {"ntfs-extensions", ntfsVolume(4096, "-c 512", 900'000)},
            {"hfs", hfsVolume()},
            {"apple-map-hfs-plus", hfsPlusDisk()},
            {"mbr", withVolumeAt(64, partitionedDisk(640, mbr))},
            {"gpt", withVolumeAt(64, partitionedDisk(640, gpt))}};
}

}  // namespace Reassembly::test
