// Photos as cameras write them, broken within the metadata before their image data: how many come back exact, how
// many wrong but called complete, and how many honestly partial, by the segment in which the break lies.

#include <ctime>
#include <iomanip>
#include <iostream>

#include "Arguments.h"
#include "Misses.h"
#include "decoders/jpeg_model/JpegModel.h"
#include "support/cards/CameraPhotos.h"
#include "support/cards/CardScan.h"
#include "utils/Diagnostics.h"

using namespace Reassembly;
using namespace Reassembly::test;

namespace {

// `photos` is the sum of the other four, as each photo raises exactly one of them.
struct Counts {
    size_t photos = 0;
    size_t exact = 0;
    size_t wronglyComplete = 0;
    size_t partial = 0;
    size_t missing = 0;
};

// Each range brings its own leading space, as in " 3-76 90-91", so callers join the text without
// one.
std::string describe(const io::FileLayout& layout) {
    std::string text;
    for (const io::BlockRange& range : layout) text += concatenate(' ', range.first(), '-', range.last());
    return text;
}

// Index i belongs to photo i. A photo without a record gets an empty layout, as `explainMiss`
// expects, because leaving it out would shift all later ones.
std::vector<io::FileLayout> found(CardScan& scan, size_t photos) {
    std::vector<io::FileLayout> layouts;
    for (size_t photo = 0; photo < photos; ++photo)
        layouts.push_back(scan.recordOf(photo).value_or(FileRecord()).layout);
    return layouts;
}

// Collects the results of many cards: `addCard` adds to the same rows again and again, and `print`
// shows them at the end. The map sorts the rows by segment name and then by cluster size.
class Table {
public:
    void addCard(const Album& album, const CardRecipe& recipe, bool verbose) {
        // Declared before the card and the scan, so that the folder with the image is destroyed
        // after them.
        const TempDir folder;
        const Card card = makeCard(folder / "card.img", album, recipe);
        CardScan scan(card);
        // Processor time, not time on the wall. Making the card and scoring the result stay
        // outside the measurement.
        const std::clock_t start = std::clock();
        if (!scan.run()) throw std::runtime_error("the scan failed");
        cpuSeconds_ += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

        const Score score = scan.score(album);
        // Starts with all the wrongly complete files of the card; the loop takes off those that
        // are records of album photos. If 5 files are wrong and 3 of them belong to photos, 2
        // remain as others.
        otherWronglyComplete_ += score.wronglyComplete();
        for (size_t photo = 0; photo < album.size(); ++photo) {
            const ByteView original(album[photo]);
            // The first piece ends where the photo is cut: 3 clusters of 4096 bytes put the break
            // at offset 12288.
            const size_t cut = card.layouts[photo].front().length() * recipe.clusterSize;
            const std::string where = segmentHolding(original, cut);
            // The first photo for a segment and cluster size creates its row, with all counts at
            // zero.
            Counts& counts = rows_[{where, recipe.clusterSize}];
            ++counts.photos;
            const auto record = scan.recordOf(photo);
            // Comes first, so that everything below deals only with photos that are not exact.
            if (score.isExact(photo)) {
                ++counts.exact;
                continue;
            }
            if (!record) {
                ++counts.missing;
                continue;
            }
            const bool complete = record->flags.has(RecordFlag::LayoutIntact);
            ++(complete ? counts.wronglyComplete : counts.partial);
            if (complete) --otherWronglyComplete_;
            // `explainMiss` collates part of the card again for each miss, so this work is done
            // only on request.
            if (verbose) {
                std::cerr << "photo " << photo << " (" << nameOf(metadataOf(photo)) << ") cut at " << cut << " in "
                          << where << ": " << (complete ? "wrongly complete" : "partial") << ";"
                          << describe(record->layout) << " for" << describe(card.layouts[photo]) << "; "
                          << bench::explainMiss(card, found(scan, album.size()), photo).stage << '\n';
            }
        }
    }

    void print() const {
        std::cout << "| Break in | Cluster | Photos | Exact | Wrongly complete | Partial | No record |\n"
                     "| --- | --- | --- | --- | --- | --- | --- |\n";
        for (const auto& [key, counts] : rows_) {
            std::cout << "| " << key.first << " | " << key.second << " | " << counts.photos << " | " << counts.exact
                      << " | " << counts.wronglyComplete << " | " << counts.partial << " | " << counts.missing
                      << " |\n";
        }
        std::cout << "\nOther files wrongly complete: " << otherWronglyComplete_ << "; CPU seconds: " << std::fixed
                  << std::setprecision(1) << cpuSeconds_ << std::endl;
    }

private:
    std::map<std::pair<std::string, int32_t>, Counts> rows_;
    size_t otherWronglyComplete_ = 0;
    double cpuSeconds_ = 0;
};

void printTable(bench::Arguments arguments) {
    if (arguments.clusterSizes.empty()) arguments.clusterSizes = {4096, 32768};
    const Album album = asFromCamera(arguments.album(), arguments.seed);
    // Drops the diagnostics, which would otherwise come between the rows and the lines about
    // misses.
    setDiagnosticSink([](std::string_view) {});
    Table table;
    for (const int32_t clusterSize : arguments.clusterSizes) {
        for (int card = 0; card < arguments.cards; ++card) {
            // The layout is fixed, so `--layout` has no effect here. The card number goes into the
            // recipe's seed, which makes each card of a cluster size a different one.
            table.addCard(album, arguments.card("header-cut", clusterSize, card), arguments.verbose);
        }
    }
    table.print();
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithArguments(argc, argv, "Breaks camera photos within their metadata, and scores them by segment",
                                   printTable);
}
