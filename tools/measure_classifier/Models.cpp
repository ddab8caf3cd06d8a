/*
 * Turns the corpus into one statistical model for each class and block size. writeModels goes
 * through the block sizes; for each, measureClasses sorts the blocks into classes and measureClass
 * takes the mean and deviation of how often each byte value occurs. The two lists go into files of
 * their own, and classes.txt, written last, names every model.
 */
#include "measure_classifier/Models.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

#include "carving/classify/HeuristicsMgmt.h"
#include "carving/classify/OSCARDb.h"
#include "utils/Diagnostics.h"

namespace Reassembly::tools {
namespace {

OscarBin measureClass(const std::string& name, const std::vector<Histogram>& blocks) {
    // Divides everything below, so a class needs at least one block.
    const auto count = static_cast<double>(blocks.size());
    OscarBin model{name, {}, {}};
    for (size_t byte = 0; byte < model.means.size(); ++byte) {
        uint64_t sum = 0;
        uint64_t squares = 0;
        for (const Histogram& block : blocks) {
            sum += block[byte];
            squares += uint64_t{block[byte]} * block[byte];
        }
        const double mean = static_cast<double>(sum) / count;
        // A byte that the corpus lacks is taken as seen once; otherwise a single one would rule the class out.
        const double variance = std::max(static_cast<double>(squares) / count - mean * mean, 1 / count);
        model.means[byte] = mean;
        model.deviations[byte] = std::sqrt(variance);
    }
    return model;
}

std::vector<OscarBin> measureClasses(const Corpus& corpus, size_t blockSize, double jpegEntropy) {
    std::vector<Histogram> detailed;
    std::vector<Histogram> flat;
    // A block exactly at the limit counts as detailed. Both lists must get blocks at every size,
    // as each becomes a class.
    for (const Histogram& block : histogramsOf(corpus.jpegScans, blockSize)) {
        (HeuristicsMgmt::entropy(block) < jpegEntropy ? flat : detailed).push_back(block);
    }
    announce("blocks of ", blockSize, ": ", detailed.size(), " detailed and ", flat.size(), " flat JPEG blocks");
    return {measureClass("jpeg2", detailed), measureClass("jpeg3", flat),
            measureClass("html", histogramsOf(corpus.html, blockSize)),
            measureClass("office3", histogramsOf(corpus.prose, blockSize)),
            measureClass("office4", histogramsOf(corpus.wideProse, blockSize))};
}

void writeValues(const std::filesystem::path& file, const OscarBin::Values& values) {
    std::ostringstream text;
    // One value to a line in the order of the byte values; the line number is the only thing that
    // tells which byte is meant.
    for (const double value : values) text << std::fixed << std::setprecision(3) << value << '\n';
    test::writeFile(file, test::bytesOf(text.str()));
}

}  // namespace

void writeModels(const std::filesystem::path& folder, const Corpus& corpus, double jpegEntropy) {
    std::filesystem::create_directories(folder / "models");
    std::string database;
    for (const size_t blockSize : kBlockSizes) {
        for (const OscarBin& model : measureClasses(corpus, blockSize, jpegEntropy)) {
            // For example models/jpeg2_512, with .mn for the means and .std for the deviations.
            // The database line gives the path without either ending, relative to the folder.
            const std::string path = concatenate("models/", model.name, '_', blockSize);
            writeValues(folder / (path + ".mn"), model.means);
            writeValues(folder / (path + ".std"), model.deviations);
            database += concatenate(model.name, ":pdf:", path, '\n');
        }
    }
    test::writeFile(folder / "models/classes.txt", test::bytesOf(database));
}

}  // namespace Reassembly::tools
