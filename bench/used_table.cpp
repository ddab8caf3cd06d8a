// Runs the engine on cards that a maker left in folders, with the reassembly settings given, and prints what came back
// by the number of pieces that each photo lies in, and why the others did not.

#include <boost/program_options.hpp>
#include <ctime>
#include <iomanip>
#include <iostream>

#include "Arguments.h"
#include "CardFolder.h"
#include "Misses.h"
#include "support/DefaultParams.h"
#include "support/cards/CardScan.h"
#include "utils/Diagnostics.h"

using namespace Reassembly;
using namespace Reassembly::test;
namespace options = boost::program_options;

namespace {

// The options write straight into these fields, so the initial values hold for each option that is
// not given. The parameters start from defaultParams, and a run changes just those named on the
// command line.
struct Choices {
    std::vector<std::string> cards;
    FragweaveParams params = defaultParams();
    bool misses = false;
    bool verbose = false;
};

// Scans one card folder and prints its row. The album, the layouts from runs.txt and the layouts
// found are matched by index, hence the check that the counts agree.
void printCard(const std::filesystem::path& folder, const Choices& choices) {
    const bench::CardFolder card = bench::readCardFolder(folder);
    const Album album = readAlbum(folder / "photos");
    if (album.size() != card.files.size()) throw std::runtime_error("runs.txt does not list the photos");
    CardScan scan(card.card);
    // Set before the scan runs, since the row prints these settings beside its result.
    scan.engine.setFragweaveParams(choices.params);
    // Reading the folder and scoring stay outside the measured time.
    const std::clock_t start = std::clock();
    if (!scan.run()) throw std::runtime_error("the scan failed");
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    const Score score = scan.score(album);

    // Exact photos first, all photos second, in the order of kPieceClasses, which is also the
    // order of the columns.
    std::vector<std::pair<size_t, size_t>> classes(std::size(bench::kPieceClasses));
    std::map<std::string_view, int> misses;
    std::vector<io::FileLayout> found;
    // Without the misses option the list stays empty and no record is looked up. With it, the list
    // must be complete before the next loop, as explainMiss takes all of it. A photo without a
    // record gets an empty layout, so that the indices still fit.
    for (size_t photo = 0; photo < album.size() && choices.misses; ++photo) {
        found.push_back(scan.recordOf(photo).value_or(FileRecord()).layout);
    }
    for (size_t photo = 0; photo < album.size(); ++photo) {
        const size_t pieces = card.card.layouts[photo].size();
        auto& [exact, all] = classes[bench::pieceClass(pieces)];
        ++all;
        if (score.isExact(photo)) {
            ++exact;
        } else if (choices.misses) {
            // A photo in one piece has no joins to explain, so it gets a fixed reason and
            // explainMiss is not asked.
            const bench::Miss miss =
                pieces == 1 ? bench::Miss{"not carved whole", ""} : bench::explainMiss(card.card, found, photo);
            ++misses[miss.stage];
            // Reached only when misses are sorted, so the verbose option shows nothing by itself.
            if (choices.verbose) {
                std::cerr << card.files[photo] << " in " << pieces << " pieces: " << miss.stage << ": " << miss.details
                          << '\n';
            }
        }
    }
    // The cells must keep the order of the header that main prints: card, calls, forward
    // candidates, exact, one cell for each piece class, wrongly complete, seconds, misses.
    std::cout << "| " << folder.filename().string() << " | " << choices.params.max_number_calls << " | "
              << choices.params.max_fragments_forward_search << " | " << score.exact() << '/' << album.size();
    for (const auto& [exact, all] : classes) std::cout << " | " << exact << '/' << all;
    std::cout << " | " << score.wronglyComplete() << " | " << std::fixed << std::setprecision(1) << seconds << " |";
    for (const auto& [stage, count] : misses) std::cout << ' ' << stage << ' ' << count << ';';
    // Flushes, so that each row shows as soon as its card is done.
    std::cout << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    Choices choices;
    options::options_description description("Runs the engine on card folders, and counts the photos by pieces");
    auto add = description.add_options();
    // One use of the option takes several folders, and each becomes a row in the order given.
    add("card", options::value(&choices.cards)->multitoken()->required(), "folders made by make_used_card");
    add("calls", options::value(&choices.params.max_number_calls), "max_number_calls");
    add("forward", options::value(&choices.params.max_fragments_forward_search), "max_fragments_forward_search");
    add("backward", options::value(&choices.params.max_fragments_backward_search), "max_fragments_backward_search");
    add("seconds", options::value(&choices.params.secs_forced_termination), "secs_forced_termination");
    add("misses", options::bool_switch(&choices.misses), "sort the misses by stage");
    add("verbose", options::bool_switch(&choices.verbose), "show each miss");
    return bench::runParsed(argc, argv, description, [&] {
        // Drops the diagnostics of the scans.
        setDiagnosticSink([](std::string_view) {});
        std::cout << "| Card | Calls | Candidates | Exact";
        for (const auto& [most, name] : bench::kPieceClasses) std::cout << " | " << name << " pieces";
        std::cout << " | Wrongly complete | CPU seconds | Misses |\n";
        // Seven columns are fixed: four before the piece classes and three after. A new fixed
        // column changes this number, the header and the row in printCard.
        for (size_t column = 0; column < 7 + std::size(bench::kPieceClasses); ++column) std::cout << "| --- ";
        std::cout << "|\n";
        for (const std::string& card : choices.cards) printCard(card, choices);
    });
}
