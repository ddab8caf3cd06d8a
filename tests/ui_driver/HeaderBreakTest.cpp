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
// and the second piece holds the next marker at the place where it is due. On the cards of seeds 18, 46 and 47 a
// header ends in its first block, inside the packet, with the photo's own text after it: the text of a gap that lies
// just before the second piece makes up the length that the packet's segment has, as well as the photo's own does.
TEST(HeaderBreak, APhotoBrokenInItsMetadataIsNeverCalledCompleteWithForeignBytes) {
    const Album album =
        asFromCamera(makeAlbum(scoringPhotos(), {.count = 6, .seed = 3, .smallest = 150'000, .largest = 400'000}));
    int inXmp = 0;
    int inIcc = 0;
    for (const uint64_t seed : {5, 18, 46, 47}) {
        SCOPED_TRACE(seed);
        const TempDir folder;
        const Card card =
            makeCard(folder / "card.img", album, {.scatter = Scatter::HeaderCut, .clusterSize = 4096, .seed = seed});
        for (size_t photo = 0; photo < album.size(); ++photo) {
            const std::string_view where = segmentHolding(album[photo], card.layouts[photo].front().length() * 4096);
            inXmp += where == "XMP" ? 1 : 0;
            inIcc += where == "ICC" ? 1 : 0;
        }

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
    EXPECT_GT(inXmp, 0);
    EXPECT_GT(inIcc, 0);
}

}  // namespace
}  // namespace Reassembly::test
