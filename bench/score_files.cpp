// Counts the photos of a card that were saved byte for byte.

#include <iostream>
#include <map>

#include "CardFolder.h"
#include "support/cards/Score.h"

using namespace Reassembly;

namespace {

/// Of a card that its maker wrote with runs.txt: how many came back of those in so many pieces, and how many of
/// those that came back were saved under the name that they had on the volume.
void printByPieces(const bench::CardFolder& card, const test::Album& album, const test::Score& score,
                   const std::filesystem::path& saved) {
    // Keyed by the last part of the name, without its folders. When two photos share it, the later
    // one takes the entry.
    std::map<std::string, size_t> byName;
    for (size_t i = 0; i < card.names.size(); ++i) byName[std::filesystem::path(card.names[i]).filename()] = i;
    std::vector<bool> named(album.size());
    for (const auto& file : std::filesystem::recursive_directory_iterator(saved)) {
        const auto photo = byName.find(file.path().filename());
        // A photo that has matched is not compared again. One that has not may still match another
        // saved file of the same name in a different folder.
        if (photo == byName.end() || named[photo->second]) continue;
        named[photo->second] = test::readFile(file) == album[photo->second];
    }
    std::cout << "named " << std::count(named.begin(), named.end(), true) << "\npieces";

    // In each pair the first number counts the exact photos and the second all photos of that
    // class. The index is the one in kPieceClasses.
    std::vector<std::pair<size_t, size_t>> classes(std::size(bench::kPieceClasses));
    for (size_t photo = 0; photo < album.size(); ++photo) {
        auto& [exact, all] = classes[bench::pieceClass(card.card.layouts[photo].size())];
        exact += score.isExact(photo) ? 1 : 0;
        ++all;
    }
    // A class with 3 exact photos of 4 prints as its name followed by :3/4.
    for (size_t i = 0; i < classes.size(); ++i) {
        std::cout << ' ' << bench::kPieceClasses[i].second << ':' << classes[i].first << '/' << classes[i].second;
    }
    std::cout << '\n';
}

}  // namespace

// Scores every saved file against the album first, then adds the counts by name and by pieces if
// the card's maker left runs.txt. Wrong usage returns 2; an exception from any step prints its
// message and returns 1.
int main(int argc, char** argv) try {
    if (argc != 3) {
        std::cerr << "Usage: score_files PHOTOS_FOLDER SAVED_FOLDER\n"
                     "A saved file counts as marked complete unless it is in a folder named 'partial'. When runs.txt\n"
                     "lies beside the photos, the photos are also counted by the number of pieces they lie in.\n";
        return 2;
    }
    const std::filesystem::path photos = argv[1];
    const test::Album album = test::readAlbum(photos);
    test::Score score(album);
    for (const auto& file : std::filesystem::recursive_directory_iterator(argv[2])) {
        if (!file.is_regular_file() || file.path().extension() == ".log") continue;
        // Taken relative to the saved folder, so that a folder named partial above it does not
        // count. Whole path parts are compared: partial/a.jpg is incomplete, partial2/a.jpg is
        // complete.
        const std::filesystem::path place = file.path().lexically_relative(argv[2]);
        score.add(test::readFile(file), std::find(place.begin(), place.end(), "partial") == place.end());
    }
    std::cout << "photos " << album.size() << "\nexact " << score.exact() << "\nwrongly-complete "
              << score.wronglyComplete() << '\n';
    // Made absolute first, because the parent of a bare name such as photos would be an empty
    // path.
    const std::filesystem::path folder = std::filesystem::absolute(photos).parent_path();
    if (std::filesystem::exists(folder / "runs.txt")) {
        const bench::CardFolder card = bench::readCardFolder(folder);
        // Photos, names and layouts are paired by index alone, so printByPieces would read past
        // the end of the shorter list if the counts differed.
        if (card.files.size() != album.size()) throw std::runtime_error("runs.txt does not list the photos");
        printByPieces(card, album, score, argv[2]);
    }
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
