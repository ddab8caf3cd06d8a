// Counts the photos of a card that were saved byte for byte.

#include <iostream>

#include "support/cards/Score.h"

using namespace Reassembly;

int main(int argc, char** argv) try {
    if (argc != 3) {
        std::cerr << "Usage: score_files PHOTOS_FOLDER SAVED_FOLDER\n"
                     "A saved file counts as marked complete unless it is in a folder named 'partial'.\n";
        return 2;
    }
    const test::Album album = test::readAlbum(argv[1]);
    test::Score score(album);
    for (const auto& file : std::filesystem::recursive_directory_iterator(argv[2])) {
        if (!file.is_regular_file() || file.path().extension() == ".log") continue;
        const std::filesystem::path place = file.path().lexically_relative(argv[2]);
        score.add(test::readFile(file), std::find(place.begin(), place.end(), "partial") == place.end());
    }
    std::cout << "photos " << album.size() << "\nexact " << score.exact() << "\nwrongly-complete "
              << score.wronglyComplete() << '\n';
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
