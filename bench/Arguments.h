#pragma once

#include <boost/program_options/options_description.hpp>
#include <functional>
#include <map>
#include <string>

#include "support/cards/Card.h"

namespace Reassembly::bench {

/// The layouts, by the names that the command line and the tables give them.
inline constexpr std::pair<std::string_view, test::Scatter> kLayouts[] = {
    {"contiguous", test::Scatter::Contiguous},
    {"in-order", test::Scatter::TwoInOrder},
    {"reversed", test::Scatter::TwoReversed},
    {"braided", test::Scatter::Braided},
    {"shuffled", test::Scatter::Shuffled},
    {"every-fifth", test::Scatter::EveryFifth},
    {"middle-missing", test::Scatter::MiddleMissing},
    {"header-cut", test::Scatter::HeaderCut},
};

/// The command line that the programs which make cards share.
struct Arguments {
    /// "scoring", "measuring", or a folder of JPEG files to use as they are.
    std::string photos = "scoring";
    size_t count = 24;
    uint64_t seed = 1;
    /// Empty lists leave the choice to the program.
    std::vector<std::string> layouts;
    std::vector<int32_t> clusterSizes;
    int64_t mebibytes = 0;
    int cards = 1;
    int64_t usedEvery = 0;
    bool dirtySlack = false;
    bool packed = false;
    bool verbose = false;
    std::string output;

    [[nodiscard]] test::Album album() const;
    /// Throws for an unknown layout.
    [[nodiscard]] test::CardRecipe card(std::string_view layout, int32_t clusterSize, int number = 0) const;
};

/// Parses the command line by the description and runs the program. Returns the exit status: 2 for wrong arguments,
/// which prints the description, and 1 for an exception.
int runParsed(int argc, char** argv, const boost::program_options::options_description& description,
              const std::function<void()>& program);

/// Parses the command line and runs the program. Returns the exit status: 2 for wrong arguments, 1 for an exception.
int runWithArguments(int argc, char** argv, const std::string& purpose, const std::function<void(Arguments)>& program);

}  // namespace Reassembly::bench
