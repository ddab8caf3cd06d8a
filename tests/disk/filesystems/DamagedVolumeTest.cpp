/*
 * Damages sound volumes in a repeatable way and checks that decoding still ends in sane results.
 * Each test builds a volume, and expectCleanResults first decodes it whole for a baseline, then
 * runs 120 damaged copies through decodeAndRead. That function also checks that the free blocks it
 * is given stay inside the medium.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/DiagnosticCapture.h"
#include "support/HfsVolume.h"
#include "support/NtfsVolume.h"
#include "support/OpenDisk.h"
#include "support/Volumes.h"

namespace Reassembly::test {
namespace {

constexpr int kRounds = 120;

/// Decodes what can be decoded and reads it. Returns the number of photographs that were listed.
size_t decodeAndRead(Bytes medium, MemoryDevice::Fault fault = {}) {
    // Measured before the move below empties `medium`.
    const int64_t length = std::ssize(medium);
    OpenDisk open(std::move(medium), std::move(fault));
    size_t photos = 0;
    for (int32_t partition = 0; partition < open.disk.getPartitionCount(); ++partition) {
        if (!open.decode(partition)) continue;
        const io::BlockLayout& free = *open.disk.getBlockLayout();
        const BlockNumber first = open.disk.getFSStartingCluster(partition);
        // A block has at least one sector, so length / 512 is the largest possible number of
        // blocks. Larger blocks only make this bound looser.
        EXPECT_TRUE(free.empty() || (free.front().first() >= first && free.back().last() <= first + length / 512));
        for (const RecordState state : {RecordState::Active, RecordState::Deleted}) {
            for (const auto& [path, file] : open.records(state)) {
                // The read stands first so that files of other types are read as well, up to 4096
                // bytes.
                photos += open.read(file, 4096) && file.fileType == FileType::Jpeg;
            }
        }
    }
    return photos;
}

/// Changes bytes of the sectors that hold one of the `markers`, since the rest is data that no decoder looks at; cuts
/// the medium short; and makes single sectors unreadable.
void expectCleanResults(const Bytes& good, size_t photos, std::initializer_list<std::string_view> markers) {
    const DiagnosticCapture quiet;
    // A fatal assertion leaves the function, so no round runs against a wrong baseline.
    ASSERT_EQ(decodeAndRead(good), photos);
    std::vector<std::vector<int64_t>> sectorsByMarker;
    const std::string_view text = ByteView(good).text();
    for (const std::string_view marker : markers) {
        auto& sectors = sectorsByMarker.emplace_back();
        for (size_t at = text.find(marker); at != text.npos; at = text.find(marker, at + 1))
            sectors.push_back(at / 512);
        ASSERT_FALSE(sectors.empty()) << marker;
    }

    // The fixed seed repeats the same damage in every run, so the round number in the trace is
    // enough to find a failure again.
    std::mt19937 random(1);
    // Draws the marker first and its sector second. A marker found in two sectors is therefore hit
    // as often as one found in hundreds.
    const auto anySector = [&] {
        const auto& sectors = sectorsByMarker[random() % sectorsByMarker.size()];
        return sectors[random() % sectors.size()] * 512;
    };
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        Bytes bytes = good;
        const int64_t victim = anySector();
        // Of 120 rounds, 12 cut the medium short, 12 have an unreadable sector and 96 overwrite
        // bytes. Rounds 0, 20, 40 and so on cut inside a marked sector, rounds 10, 30, 50 and so
        // on anywhere.
        if (round % 10 == 0) {
            bytes.resize(round % 20 == 0 ? victim + random() % 512 : random() % bytes.size());
            EXPECT_LE(decodeAndRead(std::move(bytes)), photos);
        } else if (round % 10 == 1) {
            EXPECT_LE(decodeAndRead(std::move(bytes),
                                    [&](int64_t offset, int64_t length) {
                                        // True when the read covers the victim: one of 4096 bytes
                                        // at 8192 hits a victim at 8704, one of 512 bytes does
                                        // not.
                                        const bool hit = offset <= victim && victim < offset + length;
                                        return hit ? std::optional(MemoryDevice::ReadResult{.error = 5}) : std::nullopt;
                                    }),
                      photos);
        } else {
            for (int i = 0; i < 40; ++i) {
                const uint8_t values[] = {0x00, 0xFF, 0x7F, static_cast<uint8_t>(random())};
                bytes[anySector() + random() % 512] = values[random() % 4];
            }
            // No count is expected here, because changed bytes can alter names and states as well
            // as lose files.
            decodeAndRead(std::move(bytes));
        }
    }
}

TEST(DamagedVolume, NTFS) {
    NtfsVolume volume(4096, "-c 512");
    volume.addFile("live.jpg", noise(5000));
    volume.addStream("live.jpg", "note", noise(300));
    volume.addFragmentedFile("scattered.jpg", noise(900'000));
    const int64_t deleted = volume.addFile("deleted.jpg", noise(5000));
    // Clusters have 512 bytes here, hence the factor. The copy is taken before the removal, while
    // the record still describes a live file.
    volume.write(volume.runsOf(2).front().first() * 512 + 8192, volume.record(deleted));  // A copy in the log.
    volume.remove(deleted);
    expectCleanResults(volume.bytes(), 3, {"NTFS    ", "FILE0", {"j\0p\0g\0", 6}});
}

TEST(DamagedVolume, HFS) {
    HfsVolume volume(800);
    volume.makeFolder("DCIM");
    for (int i = 0; i < 10; ++i) volume.addFile(concatenate("DCIM/", i, ".jpg"), Bytes(3000, i));
    // The last marker starts with a zero byte, so it needs its length; without one the view would
    // be empty.
    expectCleanResults(volume.bytes(), 10, {"\6Volume", ".jpg", {"\0\xF8\0\x78\0\x0E", 6}});
}

TEST(DamagedVolume, HFSPlus) {
    const TempDir folder;
    std::filesystem::create_directory(folder / "DCIM");
    for (int i = 0; i < 30; ++i) writeFile(folder / concatenate("DCIM/", i, ".jpg"), Bytes(3000, i));
    expectCleanResults(appleDisk(folder.path()), 30,
                       {{"H+\0\4", 4}, {"\0j\0p\0g", 6}, {"\0\x0E", 2}, {"\0\0\0\0\1\0\0\3", 8}});
}

}  // namespace
}  // namespace Reassembly::test
