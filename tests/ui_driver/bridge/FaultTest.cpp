/*
 * Puts whole recovery runs through failing reads, a missing medium, full disks and stops from
 * another thread. The fixture builds four photos and cards that hold them, and each run saves what
 * it finds for comparison with those photos. Two rules hold throughout: saved bytes must be those
 * of a true photo, and a loss from a failed read must be reported. Faults enter through the
 * function that opens the device, so the code under test runs as it would on a real one.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <thread>

#include "support/DiagnosticCapture.h"
#include "support/NtfsVolume.h"
#include "support/OpenDisk.h"
#include "support/Photos.h"
#include "support/Volumes.h"
#include "ui_driver/bridge/WholeRun.h"

namespace Reassembly::test {
namespace {

using ReadResult = platform::RawDevice::ReadResult;

constexpr ReadResult kIoError{.error = 5};
constexpr size_t kCluster = 4096;

/// While it lives, no file can grow beyond a size, as on a disk that is full.
class FullDisk {
public:
    explicit FullDisk(rlim_t room) {
        // By default this signal would end the process. Ignored, it leaves the write to fail with
        // an error that the caller can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // Lowers the soft limit alone. An unprivileged process could not raise a lowered hard
        // limit again, and the destructor has to restore both.
        const rlimit limit{room, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &before_); }

private:
    rlimit before_{};
};

/// Media with a live photo, a deleted one, and two whose entries are gone, one of them in two pieces.
struct Faults : testing::Test {
    Faults() {
        for (int i = 0; i < 4; ++i)
            photos.push_back(encodeJpeg(cropPhoto(scoringPhotos()[i], {400, 304}, 3), "-quality 97"));
        everyPhoto.insert(photos.begin(), photos.end());
        // Photo 2 is padded so that photo 3 starts on a cluster. Photo 3 is then split after 4
        // clusters, 16,384 bytes, with two clusters of prose between its pieces.
        nameless = photos[2];
        padTo(nameless, kCluster);
        append(nameless, ByteView(photos[3]).from(0, 4 * kCluster));
        append(nameless, prose(2 * kCluster));
        append(nameless, ByteView(photos[3]).from(4 * kCluster));
    }

    Bytes fatCard(int moreFiles = 0) const {
        FatVolume volume(1024, "-s 8");
        volume.addFile("live.jpg", photos[0]);
        volume.makeFolder("folder");
        volume.addFile("folder/deleted.jpg", photos[1]);
        volume.addFile("nameless", nameless);
        const TempDir more;
        for (int i = 0; i < moreFiles; ++i) writeFile(more / concatenate("file ", i), {});
        if (moreFiles > 0) volume.addTree(more.path());
        // Removed last, so no later file can be written over the freed clusters.
        volume.remove("folder/deleted.jpg");
        volume.remove("nameless");
        return volume.bytes();
    }

    Bytes ntfsCard() const {
        NtfsVolume volume(3072, "-c 4096");
        volume.addFile("live.jpg", photos[0]);
        const int64_t records[] = {volume.addFile("deleted.jpg", photos[1]), volume.addFile("nameless", nameless)};
        for (const int64_t record : records) volume.remove(record);
        return volume.bytes();
    }

    /// Makes each read of a run go wrong in turn: with an error, and by ending after one sector.
    void failEveryRead(const Bytes& card) {
        for (const bool comesShort : {false, true}) {
            int reads = 0;
            // The bound is the number of reads the latest run made. If that is 30, failing goes up
            // to 30, a read that does not come, so the final run meets no fault and has to save
            // every photo without reporting a failure.
            for (int failing = 0; failing <= reads; ++failing) {
                reads = 0;
                WholeRun run(memoryOpener(card, [&](int64_t, int64_t) -> std::optional<ReadResult> {
                    const int read = reads++;
                    if (read == failing) return comesShort ? ReadResult{.bytes = 512} : kIoError;
                    // After the short read the next one returns no bytes, as at the end of a
                    // medium.
                    return comesShort && read == failing + 1 ? std::optional(ReadResult()) : std::nullopt;
                }));
                const std::set<Bytes> saved = run.all();
                SCOPED_TRACE(concatenate("read ", failing, " of ", reads, comesShort ? " comes short" : " fails"));
                EXPECT_TRUE(std::ranges::includes(everyPhoto, saved)) << "wrong bytes were called saved";
                EXPECT_TRUE(run.sawFailure || saved == everyPhoto) << "a photo was lost in silence";
                EXPECT_TRUE(failing < reads || !run.sawFailure);
            }
        }
    }

    std::vector<Bytes> photos;
    std::set<Bytes> everyPhoto;
    Bytes nameless;
    DiagnosticCapture log;
};

TEST_F(Faults, AnyReadOfAFatCardMayFail) {
    failEveryRead(fatCard());
}

TEST_F(Faults, AnyReadOfAnNtfsVolumeMayFail) {
    failEveryRead(ntfsCard());
}

TEST_F(Faults, TheMediumIsTakenOutAndPutBack) {
    bool present = true;
    const auto card =
        memoryOpener(fatCard(), [&](int64_t, int64_t) { return present ? std::nullopt : std::optional(kIoError); });
    WholeRun run([&](const std::u16string& path) { return present ? card(path) : nullptr; });
    ASSERT_TRUE(run.open());
    run.readTable();

    present = false;
    EXPECT_FALSE(bridge::mappingCollationMemory(run.state, 0));
    EXPECT_TRUE(run.saveJpegs().empty());
    // The drive has not been reopened yet, so saving gets as far as a failed read. Once
    // reOpenDrive has failed, the error below is that the stream is closed.
    EXPECT_EQ(run.state.pnSaveError, bridge::SaveError::ReadFailed);
    EXPECT_FALSE(bridge::reOpenDrive(run.state, u"medium"));
    EXPECT_TRUE(run.saveJpegs().empty());
    EXPECT_EQ(run.state.pnSaveError, bridge::SaveError::StreamClosed);

    present = true;
    ASSERT_TRUE(bridge::reOpenDrive(run.state, u"medium"));
    // Carries on with the state from before the medium was taken out, without reading the table
    // again.
    run.carve();
    EXPECT_TRUE(run.saveJpegs() == everyPhoto);
}

TEST_F(Faults, TheStoresDiskIsFull) {
    WholeRun run(memoryOpener(fatCard(100)));
    ASSERT_TRUE(run.open(8192));
    {
        // The scope lifts the limit before saveJpegs below writes its photos.
        const FullDisk full(4096);
        EXPECT_FALSE(bridge::decodeFileTable(run.state));
        ASSERT_TRUE(bridge::determineBlocksForMapping(run.state, false));
        run.carve();
        EXPECT_TRUE(run.sawFailure);
    }
    EXPECT_TRUE(run.saveJpegs().contains(photos[0])) << "what was recorded before";
}

TEST_F(Faults, TheOutputsDiskIsFull) {
    WholeRun run(memoryOpener(fatCard()));
    ASSERT_TRUE(run.all() == everyPhoto);
    const FullDisk full(4096);
    EXPECT_TRUE(run.saveJpegs().empty());
    EXPECT_EQ(run.state.pnSaveError, bridge::SaveError::WriteFailed);
    EXPECT_FALSE(std::filesystem::exists(run.folder / "saved"));
}

// The `threads` preset runs the tests with "Thread" in their name under ThreadSanitizer.
TEST_F(Faults, AnotherThreadPollsAndStopsThroughout) {
    WholeRun run(memoryOpener(fatCard(20)));
    std::atomic<int> pollsBetweenStops = 0;
    // Declared after run, so it is stopped and joined before run is destroyed. While the interval
    // is 0 it merely polls, and that first run must find every photo.
    const std::jthread poller([&](const std::stop_token& done) {
        for (int polls = 0; !done.stop_requested(); ++polls) {
            const int32_t percent = bridge::getProgress(run.state);
            EXPECT_TRUE(percent >= 0 && percent <= 100);
            run.state.poKVX.visit(&KVX::getCollationStatus);
            if (const int every = pollsBetweenStops; every > 0 && polls % every == 0) bridge::stopProcess(run.state);
        }
    });
    EXPECT_TRUE(run.all() == everyPhoto);
    // Stops come at every poll, then every second, every fourth and so on up to every 524,288th,
    // so they can fall in different phases of a run. A stopped run may save fewer photos, but no
    // wrong ones.
    for (int every = 1; every < 1'000'000; every *= 2) {
        pollsBetweenStops = every;
        EXPECT_TRUE(std::ranges::includes(everyPhoto, run.all()));
        bridge::closeEverything(run.state);
    }
}

}  // namespace
}  // namespace Reassembly::test
