/*
 * Checks the containers that hold the records of a pass: the ordered sets, the bins built on them,
 * the manager that looks records up by id, and the flags for file types. Runs makes the records
 * and the containers keep pointers to them, so it is declared first and outlives them.
 */
#include <gmock/gmock.h>

#include "carving/collation/ContainerMgmt.h"
#include "carving/collation/Runs.h"
#include "carving/collation/TypeFlags.h"
#include "support/DiagnosticCapture.h"

namespace Reassembly::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The header has id 100 but sorts by 104, its second number, and so comes after fragment 101. The
// twin shares that 104 and must still count as a record of its own. Id 102 finds nothing, although
// it lies between the header's two numbers.
TEST(RecordSet, OrdersByDistanceAndTellsRecordsOfEqualDistanceApart) {
    Runs runs;
    const Fragment* header = &runs.header(100, 104);
    const Fragment* early = &runs.fragment(101, 101);
    const Fragment* twin = &runs.fragment(104, 104);

    FragmentSet set;
    for (const Fragment* record : {header, twin, early}) EXPECT_TRUE(set.insert(record));
    EXPECT_FALSE(set.insert(twin));
    EXPECT_THAT(set, ElementsAre(early, header, twin));
    EXPECT_EQ(set.findById(100), header);
    EXPECT_EQ(set.findById(102), nullptr);

    EXPECT_TRUE(set.erase(twin));
    EXPECT_FALSE(set.erase(twin));
    EXPECT_THAT(set, ElementsAre(early, header));
}

TEST(RecordSet, WalksAndSearchesAcrossItsGroups) {
    Runs runs;
    const Fragment* first = &runs.fragment(3, 3);
    const Fragment* lonely = &runs.fragment(70, 70);
    const Fragment* longHeader = &runs.header(10, 200);

    FragmentSet set;
    for (const Fragment* record : {longHeader, first, lonely}) set.insert(record);
    EXPECT_THAT(set, ElementsAre(first, lonely, longHeader));
    // This leaves a hole between 3 and 200 that the walk must step over. The header is then still
    // found by id 10, though it is sorted under 200.
    EXPECT_TRUE(set.erase(lonely));
    EXPECT_THAT(set, ElementsAre(first, longHeader));
    EXPECT_EQ(set.findById(10), longHeader);
    EXPECT_EQ(set.size(), 2);
}

TEST(Bin, HoldsEachIdOnceAndIsOpenWhileItHasAHeader) {
    Runs runs;
    const Header* header = &runs.header(5, 7);
    const Footer* sameId = &runs.footer(5);
    Bin bin(0, FileType::Jpeg);

    EXPECT_TRUE(bin.addHeader(header));
    EXPECT_FALSE(bin.addFooter(sameId));
    // The footer was refused, so removing it must not free id 5, which the header still holds. The
    // next addHeader would succeed if it did.
    bin.removeFooter(sameId);
    EXPECT_FALSE(bin.addHeader(header));
    EXPECT_TRUE(bin.isOpen());

    bin.removeHeader(header);
    EXPECT_TRUE(bin.addFooter(sameId));
    EXPECT_FALSE(bin.isOpen());
}

TEST(ContainerMgmt, FindsByIdWhatIsStillThere) {
    Runs runs;
    const Header* header = &runs.header(10, 14);
    const Footer* footer = &runs.footer(20);
    Bin png(3, FileType::Png);
    Bin jpeg(7, FileType::Jpeg);
    jpeg.addHeader(&runs.header(30, 31));
    jpeg.addHeader(header);
    BinSet bins{&jpeg, &png};
    FooterSet footers;
    footers.insert(footer);

    ContainerMgmt manager;
    EXPECT_THAT(manager.getBinIDs(), IsEmpty());
    // The manager looks into the caller's own sets, so the changes made to them further down show
    // in its answers. Both sets must therefore outlive its use.
    manager.setBins(bins);
    manager.setFooters(footers);
    EXPECT_THAT(manager.getBinIDs(), ElementsAre(3, 7));
    EXPECT_THAT(manager.getHeaderIDsFromBin(7), ElementsAre(10, 30));
    EXPECT_EQ(manager.findHeaderInBin(10, 7), header);
    EXPECT_EQ(manager.findHeaderInBin(14, 7), nullptr);
    EXPECT_EQ(manager.findFooter(20), footer);

    bins.erase(&jpeg);
    footers.clear();
    const DiagnosticCapture diagnostics;
    EXPECT_EQ(manager.findFooter(20), nullptr);
    EXPECT_EQ(manager.findHeaderInBin(10, 7), nullptr);
    // All three lines come from the lookup of header 10 in the bin that is gone. The missing
    // footer 20 is answered with null and without a message.
    EXPECT_EQ(diagnostics.text(),
              "_ERROR_ Bin was not found in ContainerMgmt: 7\n"
              "_ERROR_ fragment: 10 not found in findHeaderInBin\n"
              "Reason cause BIN was not found: Bin ID: 7\n");
}

TEST(TypeFlags, ReportsATypeBeyondTheLimitAndGoesOn) {
    const DiagnosticCapture diagnostics;
    TypeFlags flags;
    EXPECT_TRUE(flags.setTypeFlag(FileType::Folder));
    EXPECT_EQ(flags.testTypeFlag(FileType::Folder), true);
    // A type out of range gives no value at all, which callers can tell from a flag that is not
    // set. 54 is the first type beyond the limit, and setting it fails with a message.
    EXPECT_EQ(flags.testTypeFlag(FileType{-1}), std::nullopt);
    EXPECT_FALSE(flags.setTypeFlag(FileType{54}));
    EXPECT_TRUE(diagnostics.contains("_ERROR_ Major Bin Type is greater than MAX_FILE_TYPE: 54 > 54\n"));
}

}  // namespace
}  // namespace Reassembly::test
