#include "carving/reassembly/TrialMemo.h"

#include <gtest/gtest.h>

#include <limits>

#include "carving/collation/Runs.h"

namespace Reassembly::test {
namespace {

TEST(TrialMemo, GivesBackWhatAPathLearntWithTheFirstKnowledgeStanding) {
    Runs runs;
    Path path(&runs.header(0, 1));
    Path longer(&runs.header(0, 1));
    longer.addFragment(&runs.fragment(2, 3));

    TrialMemo memo;
    Trials trials = memo.take(path);
    EXPECT_FALSE(trials.hasMisfits());
    trials.addScore(40, 0.2);
    trials.addScore(10, 0.1);
    trials.addPending(60, 0.15);
    trials.addMisfit({30, 35}, 0.4);
    trials.addMisfit({22, 22}, 0.25);
    trials.addMisfit({20, 21}, 0.3);
    memo.put(path, std::move(trials));
    EXPECT_FALSE(memo.take(longer).hasMisfits());

    trials = memo.take(path);
    // Touching the known ranges joins them; overlapping them leaves the fresh range out.
    trials.addMisfit({23, 29}, 0.5);
    trials.addMisfit({33, 40}, 0.5);
    trials.addMisfit({50, 50}, 0.5);
    trials.addPending(5, 0.05);
    memo.put(path, std::move(trials));
    trials = memo.take(path);

    EXPECT_EQ(trials.scoreOf(10), 0.1);
    EXPECT_EQ(trials.scoreOf(40), 0.2);
    EXPECT_EQ(trials.scoreOf(20), std::nullopt);
    // A score of data that was not decoded to its end is kept apart.
    EXPECT_EQ(trials.scoreOf(60), std::nullopt);
    EXPECT_EQ(trials.pendingScoreOf(60), 0.15);
    EXPECT_EQ(trials.pendingScoreOf(5), 0.05);
    EXPECT_EQ(trials.pendingScoreOf(10), std::nullopt);
    EXPECT_EQ(trials.misfitsAbove(), 0.25);
    const std::pair<BlockNumber, bool> cases[] = {{19, false}, {20, true},  {26, true}, {35, true},
                                                  {36, false}, {40, false}, {50, true}, {51, false}};
    for (const auto& [block, isMisfit] : cases) EXPECT_EQ(trials.isMisfit(block), isMisfit) << block;

    // Data that does not decode stays a misfit when the doubtful ones are forgotten, and so do all scores.
    trials.addMisfit({70, 72}, std::numeric_limits<double>::infinity());
    EXPECT_EQ(trials.misfitsAbove(), 0.25);
    trials.forgetDoubts();
    EXPECT_FALSE(trials.hasMisfits());
    EXPECT_TRUE(trials.isMisfit(71));
    EXPECT_FALSE(trials.isMisfit(20));
    EXPECT_EQ(trials.scoreOf(40), 0.2);
    EXPECT_EQ(trials.pendingScoreOf(60), 0.15);
}

}  // namespace
}  // namespace Reassembly::test
