/*
 * Measures how exactly the hypothesis test finds the end of a JPEG that breaks off and goes on
 * with other data. For each cluster size and kind of follower, `printRow` cuts every photo at
 * random places, appends the foreign data and compares the end that the test reports with the true
 * one. `printTable` loads the test once and hands the same dice to all rows.
 */
#include <iomanip>
#include <iostream>

#include "Arguments.h"
#include "carving/carvers/sht/SHTCollation.h"
#include "carving/carvers/sht/SHTScorerJpeg.h"
#include "support/MemoryMedium.h"
#include "support/TempDir.h"
#include "support/cards/Dice.h"

using namespace Reassembly;
using namespace Reassembly::test;

namespace {

constexpr int kBreaksPerPhoto = 10;
constexpr size_t kForeignBytes = 256 << 10;
constexpr std::string_view kFollowers[] = {"noise", "text", "zeros", "photo"};

// The kind "photo" needs an album of at least two photos, each of two whole clusters or more.
Bytes follower(std::string_view kind, const Album& album, size_t photo, size_t clusterSize, Dice& dice) {
    if (kind == "noise") return noise(kForeignBytes, dice.seed());
    if (kind == "text") return prose(kForeignBytes, dice.seed());
    if (kind == "zeros") return Bytes(kForeignBytes);
    // The shift is at least 1 and less than the album's size, so a photo never follows itself: of
    // 24 photos, number 20 with a shift of 6 is followed by number 2.
    const ByteView other = album[(photo + dice.between<size_t>(1, album.size() - 1)) % album.size()];
    // Starts on a cluster boundary at least one cluster into the other photo, and so never with
    // its header.
    const ByteView piece =
        other.from(clusterSize * dice.between<size_t>(1, other.size() / clusterSize - 1), kForeignBytes);
    return {piece.begin(), piece.end()};
}

void printRow(const SHTCollation& test, const Album& album, int32_t clusterSize, std::string_view kind, Dice& dice) {
    int at = 0;
    int before = 0;
    int after = 0;
    for (size_t photo = 0; photo < album.size(); ++photo) {
        const int64_t clusters = ceilDiv<int64_t>(std::ssize(album[photo]), clusterSize);
        for (int i = 0; i < kBreaksPerPhoto; ++i) {
            // Keeps at least an eighth of the photo and never its last cluster: 10 to 79 of 80.
            // The bytes copied next therefore all lie within the photo.
            const int64_t kept = dice.between(ceilDiv<int64_t>(clusters, 8), clusters - 1);
            Bytes medium(album[photo].begin(), album[photo].begin() + kept * clusterSize);
            append(medium, follower(kind, album, photo, clusterSize, dice));
            padTo(medium, clusterSize);
            // `endBlock` is the last block that the test gives to the photo. Counting from 0, an
            // end at block 9 means 10 clusters, which compares directly with `kept`.
            const int64_t found = test.findFragmentationPoint(MemoryWindow(medium, clusterSize).window, 0).endBlock + 1;
            ++(found == kept ? at : found < kept ? before : after);
        }
    }
    std::cout << "| " << clusterSize << " | " << kind << std::fixed << std::setprecision(1);
    // Each trial raises exactly one counter, so the three shares have the same base and add up to
    // 100% but for rounding.
    for (const int count : {at, before, after}) std::cout << " | " << 100.0 * count / (at + before + after) << '%';
    std::cout << " |" << std::endl;
}

void printTable(bench::Arguments arguments) {
    if (arguments.clusterSizes.empty()) arguments.clusterSizes = {512, 4096, 32768};
    // Read before the next line changes the current directory, so that a relative folder of photos
    // is still found.
    const Album album = arguments.album();
    const CurrentDirectory data(CORVANE_DATA_DIR);
    SHTScorerJpeg scorer;
    SHTCollation test;
    if (!test.configure({kJpegRightProbabilityFile, kJpegWrongProbabilityFile, FileType::Jpeg, scorer})) {
        throw std::runtime_error("cannot load the probability tables");
    }

    // All rows draw from this one sequence, so another list of cluster sizes also changes the cuts
    // in the rows that follow.
    Dice dice(arguments.seed);
    std::cout << "| Cluster | Followed by | At the break | Before | After |\n| --- | --- | --- | --- | --- |\n";
    for (const int32_t clusterSize : arguments.clusterSizes) {
        for (const std::string_view kind : kFollowers) printRow(test, album, clusterSize, kind, dice);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithArguments(argc, argv, "Shows where the hypothesis test ends a broken JPEG", printTable);
}
