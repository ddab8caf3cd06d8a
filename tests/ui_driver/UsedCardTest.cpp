// The engine on small cards that a file system has fragmented, as use fragments them.

#include <gtest/gtest.h>

#include "support/DiagnosticCapture.h"
#include "support/MountedNtfs.h"
#include "support/Photos.h"
#include "support/cards/CardScan.h"
#include "support/cards/UsedCard.h"

namespace Reassembly::test {
namespace {

class UsedCardTest : public testing::TestWithParam<UsedCardRecipe> {};

/// Whatever the search makes of photos in dozens of pieces, a photo it calls complete is true, and a photo that lies in
/// one piece comes back.
TEST_P(UsedCardTest, NoPhotoIsWronglyCompleteAndEveryContiguousOneComesBack) {
    const UsedCardRecipe recipe = GetParam();
    if (recipe.format == VolumeFormat::Ntfs && !MountedNtfs::isAvailable()) GTEST_SKIP() << "FUSE cannot mount here";
    // Sizes from 40,000 to 200,000 have their middle at 120,000, the figure from which the number
    // of photos for the card is worked out. The fixed seed goes with a repeatable album.
    const AlbumRecipe small{
        .count = photosForUsedCard(recipe, 120'000), .seed = 3, .smallest = 40'000, .largest = 200'000};
    const Album album = makeAlbum(scoringPhotos(), small);
    const TempDir folder;
    const UsedCard used = makeUsedCard(folder / "card.img", album, recipe);
    ASSERT_GT(used.photos.size(), 10);
    const auto inPieces = [&](size_t least) {
        return std::ranges::count_if(used.card.layouts, [&](const auto& layout) { return layout.size() >= least; });
    };
    // Guards the test itself: on a card without fragments the rest would pass without trying the
    // search. NTFS has to show a photo in three pieces, FAT16 one in six.
    EXPECT_GT(inPieces(recipe.format == VolumeFormat::Ntfs ? 3 : 6), 0) << "the card should have photos in pieces";

    const DiagnosticCapture quiet;
    CardScan scan(used.card);
    ASSERT_TRUE(scan.run());
    Album onCard;
    // used.photos holds indexes into the album. Keeping their order makes place i in onCard agree
    // with layouts[i] and names[i].
    for (const size_t photo : used.photos) onCard.push_back(album[photo]);
    const Score score = scan.score(onCard);
    EXPECT_EQ(score.wronglyComplete(), 0);
    for (size_t i = 0; i < onCard.size(); ++i) {
        // A photo in several pieces may stay unfound. It may not be called complete when it is
        // wrong, which the count above covers.
        EXPECT_TRUE(used.card.layouts[i].size() > 1 || score.isExact(i)) << used.names[i];
    }
}

// 12 << 20 bytes in clusters of 2048 make 6144 clusters, and the limit of 32 << 10 for small files
// is 16 of them.
INSTANTIATE_TEST_SUITE_P(Formats, UsedCardTest,
                         testing::Values(UsedCardRecipe{.format = VolumeFormat::Fat16,
                                                        .size = 12 << 20,
                                                        .clusterSize = 2048,
                                                        .rounds = 3,
                                                        .largestSmallFile = 32 << 10},
                                         UsedCardRecipe{.format = VolumeFormat::Ntfs,
                                                        .size = 12 << 20,
                                                        .clusterSize = 2048,
                                                        .rounds = 3,
                                                        .largestSmallFile = 32 << 10}));

}  // namespace
}  // namespace Reassembly::test
