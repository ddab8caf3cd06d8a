/*
 * Checks how a path grows from its header and how two exclusion lists judge a next fragment for
 * it. Runs hands out headers, fragments and footers by their block numbers, and the paths keep
 * pointers to them, so both tests declare their Runs before the Path.
 */
#include <gmock/gmock.h>

#include "carving/collation/Runs.h"
#include "carving/reassembly/ExclusionList.h"

namespace Reassembly::test {
namespace {

TEST(Path, BeginsWithOneHeaderAndStopsGrowingWhenComplete) {
    Runs runs;
    const Header* header = &runs.header(0, 1);
    const Fragment* fragment = &runs.fragment(5, 7);

    Path path;
    EXPECT_THROW(path.addFragment(fragment), MissingHeaderException);
    path.setHeader(header);
    EXPECT_THROW(path.setHeader(header), BadFragmentException);
    EXPECT_THROW(path.addFragment(&runs.header(3, 3)), BadFragmentException);

    path.addFragment(fragment);
    path.setComplete(true);
    path.addFragment(&runs.footer(9));
    EXPECT_THAT(path, testing::ElementsAre(header, fragment));
    // Blocks 0 to 1 and 5 to 7 make five; the footer came after completion and adds nothing.
    EXPECT_EQ(path.getSize(), 5 * Runs::kBlockSize);

    // Erasing end() has to change nothing, or the next erase would not leave the header last.
    path.eraseFragment(path.end());
    path.eraseFragment(std::prev(path.end()));
    EXPECT_EQ(path.getLastFragment(), header);
}

TEST(ExclusionList, AsksTheWholePathOrOnlyItsLastFragment) {
    Runs runs;
    Path path(&runs.header(0, 1));
    path.addFragment(&runs.fragment(5, 5));
    const Fragment& afterHeader = runs.fragment(8, 8);
    const Fragment& afterLast = runs.fragment(9, 9);

    PathExclusionList anywhere;
    SequenceExclusionList directly;
    // Both lists learn the same two pairs, so they differ only in whether the header's pair still
    // counts behind a later fragment.
    for (ExclusionList* list : std::initializer_list<ExclusionList*>{&anywhere, &directly}) {
        list->add(*path.getHeader(), afterHeader);
        list->add(*path.getLastFragment(), afterLast);
        EXPECT_TRUE(list->isExcluded(path, afterLast));
        EXPECT_FALSE(list->isExcluded(path, runs.fragment(10, 10)));
    }
    EXPECT_TRUE(anywhere.isExcluded(path, afterHeader));
    EXPECT_FALSE(directly.isExcluded(path, afterHeader));
}

}  // namespace
}  // namespace Reassembly::test
