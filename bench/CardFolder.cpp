/*
 * Writes and reads the text file that tells where each photo of a card lies, and writes the photos
 * next to it. `writeCardFolder` and `readCardFolder` share one line format, so a change to one
 * needs the same change in the other. `pieceClass` sorts photos into the rows of the tables by
 * their number of pieces.
 */
#include "CardFolder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/Shell.h"

namespace Reassembly::bench {

// Index i must mean the same photo in `files`, `names`, the layouts and `photos`; `files` sets the
// count. File names and volume names must be free of white space, at which the reader splits. The
// image itself is not written here.
void writeCardFolder(const std::filesystem::path& folder, const CardFolder& card, const test::Album& photos) {
    std::filesystem::create_directories(folder / "photos");
    std::ofstream runs(folder / "runs.txt");
    const FileSystemConfiguration& geometry = card.card.geometry;
    runs << "geometry " << geometry.blockSize << ' ' << geometry.byteOffset << ' ' << geometry.firstBlock << ' '
         << card.card.freeClusters.first() << ' ' << card.card.freeClusters.last() << '\n';
    for (size_t i = 0; i < card.files.size(); ++i) {
        test::writeFile(folder / "photos" / card.files[i], photos[i]);
        runs << card.files[i] << ' ' << card.names[i];
        for (const io::BlockRange& range : card.card.layouts[i]) runs << ' ' << range.first() << '-' << range.last();
        runs << '\n';
    }
    // A stream stays failed after an error, so this one check covers the opening and all the
    // writes above.
    if (!runs.flush()) throw std::runtime_error("cannot write " + (folder / "runs.txt").string());
}

CardFolder readCardFolder(const std::filesystem::path& folder) {
    std::ifstream runs(folder / "runs.txt");
    CardFolder card;
    std::string line;
    std::getline(runs, line);
    std::istringstream first(line);
    std::string word;
    FileSystemConfiguration& geometry = card.card.geometry;
    BlockNumber firstFree = 0;
    BlockNumber lastFree = 0;
    // A missing file ends here too: the line stays empty and the first extraction fails.
    if (!(first >> word >> geometry.blockSize >> geometry.byteOffset >> geometry.firstBlock >> firstFree >> lastFree) ||
        word != "geometry") {
        throw std::runtime_error("cannot read " + (folder / "runs.txt").string());
    }
    // The engine reads its data files from a folder of its own, so a path relative to where we stand would be lost.
    card.card.image = std::filesystem::absolute(folder / "card.img");
    card.card.freeClusters = {firstFree, lastFree};
    while (std::getline(runs, line)) {
        std::istringstream words(line);
        std::string file, name;
        words >> file >> name;
        io::FileLayout layout;
        // For "3-76" this reads 3, takes the dash and reads 76. The loop ends at the first range
        // that is not complete, usually at the end of the line.
        for (BlockNumber first, last; words >> first && words.get() == '-' && words >> last;) {
            layout.append({first, last});
        }
        // A blank line also ends up here, as it yields no ranges.
        if (layout.empty()) throw std::runtime_error("no clusters for " + file + " in runs.txt");
        card.files.push_back(file);
        card.names.push_back(name);
        card.card.layouts.push_back(layout);
    }
    return card;
}

// Finds the first class whose upper bound is not exceeded: 4 pieces pass the bounds 1 and 2 and
// stop at 5, which is index 2. The last bound, INT32_MAX, is what ends the loop for large counts.
size_t pieceClass(size_t pieces) {
    size_t index = 0;
    while (static_cast<int64_t>(pieces) > kPieceClasses[index].first) ++index;
    return index;
}

}  // namespace Reassembly::bench
