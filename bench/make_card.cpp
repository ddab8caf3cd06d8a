#include <stdexcept>

#include "Arguments.h"

using namespace Reassembly;

namespace {

void makeCard(const bench::Arguments& arguments) {
    if (arguments.output.empty()) throw std::invalid_argument("--output is needed");
    const test::CardSpec spec = arguments.card(arguments.layouts.empty() ? "contiguous" : arguments.layouts.front(),
                                               arguments.clusterSizes.empty() ? 4096 : arguments.clusterSizes.front());
    const std::filesystem::path folder = arguments.output;
    const test::Album album = arguments.album();
    test::writeAlbum(folder / "photos", album);
    test::makeCard(folder / "card.img", album, spec);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithArguments(argc, argv, "Writes card.img, and the photos that are on it to photos/", makeCard);
}
