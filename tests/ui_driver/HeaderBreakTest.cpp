#include <gtest/gtest.h>

#include <string_view>

#include "support/Photos.h"
#include "support/TempDir.h"
#include "support/cards/CameraPhotos.h"
#include "support/cards/CardScan.h"

namespace Reassembly::test {
namespace {

// Photos as cameras write them, each broken in two within its first 68 KB: most inside a 60 KB XMP packet or ICC
// profile, where no seam can be scored. What follows the first piece on the card decodes as the rest of the segment,
// and the second piece holds the next marker at the place where it is due.
TEST(HeaderBreak, APhotoBrokenInItsMetadataIsNeverCalledCompleteWithForeignBytes) {
    const Album album =
        asFromCamera(makeAlbum(scoringPhotos(), {.count = 6, .seed = 3, .smallest = 150'000, .largest = 400'000}));
    const TempDir folder;
    const Card card =
        makeCard(folder / "card.img", album, {.scatter = Scatter::HeaderCut, .clusterSize = 4096, .seed = 5});
    int inXmp = 0;
    int inIcc = 0;
    for (size_t photo = 0; photo < album.size(); ++photo) {
        const std::string_view where = segmentHolding(album[photo], card.layouts[photo].front().length() * 4096);
        inXmp += where == "XMP" ? 1 : 0;
        inIcc += where == "ICC" ? 1 : 0;
    }
    ASSERT_GT(inXmp, 0);
    ASSERT_GT(inIcc, 0);

    CardScan scan(card);
    ASSERT_TRUE(scan.run());
    const Score score = scan.score(album);
    EXPECT_EQ(score.wronglyComplete(), 0);
    for (size_t photo = 0; photo < album.size(); ++photo) {
        const auto record = scan.recordOf(photo);
        ASSERT_TRUE(record) << photo;
        if (record->flags.has(RecordFlag::LayoutIntact)) {
            EXPECT_TRUE(score.isExact(photo)) << photo;
        }
    }
}

}  // namespace
}  // namespace Reassembly::test
