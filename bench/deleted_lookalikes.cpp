// Recovers volumes on which deleted photos came to hold the tails of look-alikes, and counts what comes back where.

#include <iostream>
#include <set>

#include "support/DiagnosticCapture.h"
#include "support/LookAlikeVolume.h"
#include "support/OpenDisk.h"
#include "ui_driver/bridge/WholeRun.h"

using namespace Reassembly;
using namespace Reassembly::test;

namespace {

// The order must match the column heads that `main` prints, since a row shows its counts without
// names.
constexpr std::pair<RecordState, std::string_view> kFolders[] = {
    {RecordState::ValidatedDeleted, "deleted"},
    {RecordState::CarvedHeader, "carved"},
    {RecordState::Reassembled, "reassembled"},
};

// Saved files are compared with the volume's photos by their bytes alone, so neither name nor
// place matters. A photo that comes back exact in two folders raises the exact count of both, but
// counts once in the last column, which is the size of a set.
void printRow(uint64_t seed, size_t count) {
    const LookAlikeVolume volume = makeLookAlikeVolume(count, seed);
    // As a set it also merges identical photos, so the total at the end of a row may be smaller
    // than the number of photos on the volume.
    std::set<Bytes> photos(volume.intact.begin(), volume.intact.end());
    photos.insert(volume.spliced.begin(), volume.spliced.end());

    const DiagnosticCapture quiet;
    WholeRun run(memoryOpener(volume.image));
    // Thrown before the row is begun, so a failure leaves no half a row in the table.
    if (!run.open()) throw std::runtime_error("the volume cannot be opened");
    run.readTable();
    run.carve();

    std::cout << "| " << seed;
    std::set<Bytes> exact;
    for (const auto& [state, folder] : kFolders) {
        int right = 0;
        int wrong = 0;
        for (const Bytes& saved : run.saveJpegs(state)) {
            if (photos.contains(saved)) {
                exact.insert(saved);
                ++right;
            } else {
                // These bytes equal no photo on the volume, intact or spliced.
                ++wrong;
            }
        }
        std::cout << " | " << right << " | " << wrong;
    }
    std::cout << " | " << exact.size() << " of " << photos.size() << " |\n";
}

}  // namespace

// The handler belongs to the whole function, so an argument that is not a number also ends there,
// with status 1 instead of the usage text.
int main(int argc, char** argv) try {
    if (argc != 3) {
        std::cerr << "Usage: deleted_lookalikes PHOTOS SEEDS\n"
                     "Recovers a look-alike volume of that many photos for each seed from 1, and prints how many\n"
                     "files said to be whole in each folder have the right bytes and how many the wrong ones.\n";
        return 2;
    }
    const size_t count = std::stoul(argv[1]);
    const uint64_t seeds = std::stoull(argv[2]);
    std::cout
        << "| Seed | deleted/ exact | wrong | carved/ exact | wrong | reassembled/ exact | wrong | Photos exact |\n"
           "| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n";
    // Seeds run from 1 up to and including the given number; 0 prints just the heads.
    for (uint64_t seed = 1; seed <= seeds; ++seed) printRow(seed, count);
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
