// Makes a card full of small JPEGs: a formatted browser cache with some of its pictures broken, or a window of
// nothing but headers and clusters that decode.

#include <boost/program_options.hpp>
#include <iomanip>
#include <iostream>

#include "Arguments.h"
#include "CardFolder.h"
#include "support/cards/DenseCards.h"
#include "utils/Diagnostics.h"

using namespace Reassembly;
using namespace Reassembly::test;
namespace options = boost::program_options;

namespace {

// The initial values are the defaults of the options. A size of 0 lets each kind of card choose
// its own.
struct Choices {
    std::string kind = "cache";
    size_t files = 5000;
    size_t brokenEvery = 3;
    int64_t mebibytes = 0;
    uint64_t seed = 1;
    std::string output;
};

// Builds the image, then lists only the pictures that are whole. `files`, `names`, the layouts and
// `intact` must grow together, because `writeCardFolder` matches them by index.
void makeCard(const Choices& choices) {
    // This error type makes `runParsed` print the options and return 2.
    if (choices.output.empty()) throw options::error("--output is needed");
    const std::filesystem::path folder = choices.output;
    std::filesystem::create_directories(folder);
    bench::CardFolder card;
    Album intact;
    if (choices.kind == "headers") {
        // This kind lists no pictures, so `runs.txt` gets only its geometry line and `photos/`
        // stays empty. The default of 272 MiB is 285212672 bytes; a negative size counts as not
        // given.
        card.card = makeHeaderWindow(folder / "card.img", (choices.mebibytes > 0 ? choices.mebibytes : 272) << 20,
                                     choices.seed);
    } else if (choices.kind == "cache") {
        const CacheCard cache =
            makeCacheCard(folder / "card.img", {.files = choices.files,
                                                .size = (choices.mebibytes > 0 ? choices.mebibytes : 1024) << 20,
                                                .brokenEvery = choices.brokenEvery,
                                                .seed = choices.seed});
        card.card = cache.card;
        // The copied layouts include those of the broken pictures. They are cleared and filled
        // again from `cache`, which stays unchanged, so that its indexes remain valid in the loop.
        card.card.layouts.clear();
        for (size_t i = 0; i < cache.pictures.size(); ++i) {
            if (cache.broken[i]) continue;
            // The number is the picture's index in the cache, not in the list: if picture 2 is
            // broken, photo00001.jpg is followed by photo00003.jpg.
            card.files.push_back(concatenate("photo", std::setw(5), std::setfill('0'), i, ".jpg"));
            card.names.push_back(cache.names[i]);
            card.card.layouts.push_back(cache.card.layouts[i]);
            intact.push_back(cache.pictures[i]);
        }
    } else {
        throw options::error("the kind is cache or headers");
    }
    bench::writeCardFolder(folder, card, intact);
}

}  // namespace

int main(int argc, char** argv) {
    // The options hold pointers to these fields, so the object must live until `runParsed`
    // returns.
    Choices choices;
    options::options_description description(
        "Writes card.img, the whole pictures on it to photos/, and where they lie to runs.txt");
    auto add = description.add_options();
    add("kind", options::value(&choices.kind),
        "cache (the default): small JPEGs one after the other, some broken; headers: nothing but JPEG headers, each "
        "followed by a few clusters of its picture");
    add("files", options::value(&choices.files), "pictures in the cache (5000)");
    add("broken-every", options::value(&choices.brokenEvery),
        "has one cluster of every n-th picture of the cache overwritten (3); 0 for none");
    add("size", options::value(&choices.mebibytes), "in MiB (1024 for the cache, 272 for headers)");
    add("seed", options::value(&choices.seed), "of all random choices (1)");
    add("output", options::value(&choices.output), "the folder to write to");
    // The lambda refers to `choices` and runs only after parsing, so it sees the values from the
    // command line.
    return bench::runParsed(argc, argv, description, [&] { makeCard(choices); });
}
