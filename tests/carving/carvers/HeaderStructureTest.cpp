#include <gtest/gtest.h>

#include <string_view>

#include "carving/carvers/sht/HeaderStructure.h"
#include "support/Photos.h"
#include "support/cards/CameraPhotos.h"

namespace Reassembly::test {
namespace {

constexpr size_t kCluster = 4096;

class HeaderStructureTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        photos_ =
            new Album(asFromCamera(makeAlbum(scoringPhotos(), {.count = 3, .smallest = 100'000, .largest = 200'000})));
    }
    static void TearDownTestSuite() { delete photos_; }

    static const Bytes& photo(Metadata metadata) { return photos_->at(static_cast<size_t>(metadata)); }

    /// The photo with one cluster replaced.
    static Bytes replaced(const Bytes& photo, size_t cluster, ByteView with) {
        Bytes copy = photo;
        put(copy, cluster * kCluster, with.from(0, kCluster));
        return copy;
    }

private:
    static inline Album* photos_ = nullptr;
};

TEST_F(HeaderStructureTest, VouchesForJoinsInsideTheSegmentsOfAWholePhoto) {
    for (const Metadata metadata : {Metadata::ExifOnly, Metadata::Xmp, Metadata::Icc}) {
        const Bytes& whole = photo(metadata);
        const HeaderStructure structure(whole);
        EXPECT_FALSE(structure.contradiction()) << nameOf(metadata);
        ASSERT_TRUE(structure.scanData()) << nameOf(metadata);
        for (size_t join = kCluster; join < *structure.scanData(); join += kCluster) {
            const std::string_view where = segmentHolding(whole, join);
            if (where == "XMP" || where == "ICC") {
                EXPECT_TRUE(structure.vouchesFor(join)) << nameOf(metadata) << join;
                // Text after text shows nothing unless the bytes before the join are known to end at the break; the
                // tags and curves of a profile do.
                EXPECT_EQ(structure.vouchesFor(join, false), where == "ICC") << nameOf(metadata) << join;
            }
        }
        if (metadata == Metadata::ExifOnly) continue;
        // The bytes end inside the segments: nothing is shown wrong, and nothing is vouched for yet.
        const HeaderStructure cut(ByteView(whole).from(0, 3 * kCluster));
        EXPECT_FALSE(cut.contradiction()) << nameOf(metadata);
        EXPECT_FALSE(cut.scanData());
        EXPECT_FALSE(cut.vouchesFor(2 * kCluster));
    }
}

TEST_F(HeaderStructureTest, FindsForeignBytesInTheMetadata) {
    const struct {
        Metadata metadata;
        const char* foreign;
        Bytes bytes;
    } cases[] = {
        {Metadata::Xmp, "zeros", Bytes(kCluster)},   {Metadata::Xmp, "noise", noise(kCluster, 7)},
        {Metadata::Icc, "zeros", Bytes(kCluster)},   {Metadata::Icc, "noise", noise(kCluster, 7)},
        {Metadata::Icc, "text", prose(kCluster, 7)}, {Metadata::ExifOnly, "noise", noise(kCluster, 7)},
    };
    for (const auto& [metadata, foreign, bytes] : cases) {
        const Bytes& whole = photo(metadata);
        // The thumbnail is in the first cluster; the profile and the packet fill the next ten and more.
        const size_t cluster = metadata == Metadata::ExifOnly ? 0 : 5;
        const Bytes damaged = replaced(whole, cluster, bytes);
        const HeaderStructure structure(damaged);
        ASSERT_TRUE(structure.contradiction()) << nameOf(metadata) << " " << foreign;
        EXPECT_LE(*structure.contradiction(), (cluster + 1) * kCluster) << nameOf(metadata) << " " << foreign;
        EXPECT_FALSE(structure.vouchesFor((cluster + 1) * kCluster)) << nameOf(metadata) << " " << foreign;
    }
}

TEST_F(HeaderStructureTest, APacketWithoutItsTrailerIsVouchedForNowhere) {
    // Prose after a break is text like the packet's, so where it begins cannot be told.
    const Bytes& whole = photo(Metadata::Xmp);
    Bytes damaged = whole;
    for (size_t cluster = 5; segmentHolding(whole, cluster * kCluster) == std::string_view("XMP"); ++cluster) {
        damaged = replaced(damaged, cluster, prose(kCluster, cluster));
    }
    const HeaderStructure structure(damaged);
    ASSERT_TRUE(structure.contradiction());
    EXPECT_LE(*structure.contradiction(), kCluster * 2);
    for (const size_t join : {kCluster, 5 * kCluster, 6 * kCluster}) EXPECT_FALSE(structure.vouchesFor(join)) << join;
}

}  // namespace
}  // namespace Reassembly::test
