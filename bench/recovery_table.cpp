/*
 * Makes test cards for each pair of layout and cluster size, scans them, and prints one Markdown
 * table row for each pair. The loops in printTable start a fresh Row for each pair; addCard adds
 * one card's scores, scan time and miss reasons to it, and print writes the sums. The table goes
 * to standard output and the details of misses to standard error, so the table can be redirected
 * alone.
 */
#include <ctime>
#include <iomanip>
#include <iostream>

#include "Arguments.h"
#include "Misses.h"
#include "support/cards/CardScan.h"
#include "utils/Diagnostics.h"

using namespace Reassembly;
using namespace Reassembly::test;

namespace {

struct Row {
    size_t photos = 0;
    size_t exact = 0;
    size_t wronglyComplete = 0;
    double cpuSeconds = 0;
    // The keys do not own their text, so a stage must be a string that outlives the row, as a
    // literal does.
    std::map<std::string_view, int> misses;
};

void addCard(Row& row, const Album& album, const CardRecipe& recipe, bool verbose) {
    const TempDir folder;
    const Card card = makeCard(folder / "card.img", album, recipe);
    CardScan scan(card);
    // The clock starts after the card is made and is read before scoring, so the row's time is
    // that of the scan.
    const std::clock_t start = std::clock();
    if (!scan.run()) throw std::runtime_error("the scan failed");
    row.cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

    const Score score = scan.score(album);
    row.photos += album.size();
    row.exact += score.exact();
    row.wronglyComplete += score.wronglyComplete();
    // Such cards add to the counts and the time, but their misses are not sorted.
    if (recipe.scatter == Scatter::MiddleMissing) return;

    // explainMiss takes the layouts of all photos, so the list is finished before the first miss
    // is explained. A photo without a record gets an empty layout, which keeps the indices equal
    // to the album's.
    std::vector<io::FileLayout> found;
    for (size_t photo = 0; photo < album.size(); ++photo)
        found.push_back(scan.recordOf(photo).value_or(FileRecord()).layout);
    for (size_t photo = 0; photo < album.size(); ++photo) {
        if (score.isExact(photo)) continue;
        const bench::Miss miss = card.layouts[photo].size() == 1 ? bench::Miss{"not carved whole", ""}
                                                                 : bench::explainMiss(card, found, photo);
        ++row.misses[miss.stage];
        if (verbose) std::cerr << "photo " << photo << ": " << miss.stage << ": " << miss.details << '\n';
    }
}

// The percentage is an integer division that rounds down: 199 of 200 prints 99%, so 100% means
// that no photo was missed.
void print(const Row& row, std::string_view layout, int32_t clusterSize) {
    std::cout << "| " << layout << " | " << clusterSize << " | " << row.exact << '/' << row.photos << " ("
              << 100 * row.exact / row.photos << "%) | " << row.wronglyComplete << " | " << std::fixed
              << std::setprecision(1) << row.cpuSeconds << " |";
    for (const auto& [stage, count] : row.misses) std::cout << ' ' << stage << ' ' << count << ';';
    std::cout << " |" << std::endl;
}

void printTable(bench::Arguments arguments) {
    if (arguments.layouts.empty()) arguments.layouts = {"contiguous", "in-order", "reversed", "braided", "shuffled"};
    if (arguments.clusterSizes.empty()) arguments.clusterSizes = {4096, 32768};
    const Album album = arguments.album();
    setDiagnosticSink([](std::string_view) {});

    std::cout << "| Layout | Cluster | Exact | Wrongly complete | CPU seconds | Misses |\n"
                 "| --- | --- | --- | --- | --- | --- |\n";
    for (const std::string& layout : arguments.layouts) {
        for (const int32_t clusterSize : arguments.clusterSizes) {
            Row row;
            for (int card = 0; card < arguments.cards; ++card) {
                addCard(row, album, arguments.card(layout, clusterSize, card), arguments.verbose);
            }
            print(row, layout, clusterSize);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithArguments(argc, argv, "Runs the engine on cards, and sorts its misses by stage", printTable);
}
