// Measures what right and wrong joins score, and writes the hypothesis test's two probability tables.
// Usage: measure_seams DATA_FOLDER

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>

#include "carving/carvers/sht/JoinStatistics.h"
#include "carving/carvers/sht/JpegLimits.h"
#include "decoders/jpeg_model/JpegDecoder.h"
#include "support/Photos.h"
#include "support/cards/Album.h"
#include "support/cards/Dice.h"
#include "utils/Diagnostics.h"

using namespace Reassembly;
using namespace Reassembly::test;

namespace {

constexpr size_t kPhotos = 72;
constexpr uint64_t kSeed = 5;
constexpr size_t kBlockSizes[] = {512, 4096, 32768};
/// For each photo and block size, so that neither large photos nor small blocks outweigh the rest.
constexpr size_t kJoins = 200;

/// Counts scores in buckets, which are narrow where the test has to decide.
class ScoreHistogram {
public:
    ScoreHistogram() {
        // Every bucket starts at one: a probability of 0 would outweigh any other evidence.
        for (int bound = 5; bound <= kUnit; bound += bound < 100 ? 5 : bound < 300 ? 20 : 100) counts_[bound] = 1;
    }

    void add(double score) { ++counts_.lower_bound(score * kUnit)->second; }

    [[nodiscard]] int64_t total() const {
        int64_t sum = 0;
        for (const auto& [bound, count] : counts_) sum += count;
        return sum;
    }

    void write(const std::filesystem::path& file) const {
        std::string text;
        for (const auto& [bound, count] : counts_) {
            const double share = static_cast<double>(count) / static_cast<double>(total());
            text +=
                concatenate(std::fixed, std::setprecision(3), bound / kUnit, ',', std::setprecision(6), share, '\n');
        }
        writeFile(file, bytesOf(text));
    }

private:
    static constexpr int kUnit = 1000;

    std::map<double, int64_t> counts_;  ///< By the bucket's upper bound, in thousandths.
};

struct Decode {
    JpegDecoderState state;
    JpegDecodeStatus status;

    /// Nothing after an error, which ends the test before it looks at any table.
    std::optional<double> join(ByteView block) {
        if (!decodeJpegBuffer(state, block, status) || isError(status.status)) return std::nullopt;
        return status.score;
    }
};

/// What may follow a break: as often a piece of another photo as noise, text or zeros.
Bytes foreignBlock(const Album& album, size_t photo, size_t size, Dice& dice) {
    if (dice.between(0, 1) == 0) return foreignData(size, dice.seed());
    const Bytes& other = album[(photo + dice.between<size_t>(1, album.size() - 1)) % album.size()];
    const ByteView block = ByteView(other).slice(size * dice.between<size_t>(1, other.size() / size - 1), size);
    return {block.begin(), block.end()};
}

struct Measurement {
    ScoreHistogram right;
    ScoreHistogram wrong;

    void addPhoto(const Album& album, size_t photo, size_t blockSize, Dice& dice) {
        const ByteView file = album[photo];
        std::vector<size_t> joinsBefore(file.size() / blockSize);
        for (size_t i = 0; i < kJoins; ++i) ++joinsBefore[dice.between<size_t>(1, joinsBefore.size() - 1)];

        Decode decode;
        for (size_t block = 0; block < joinsBefore.size(); ++block) {
            const Decode before = decode;
            const double score = decode.join(file.slice(block * blockSize, blockSize)).value();
            if (before.status.mcusDecoded <= mcusPerRow(before.status)) continue;
            for (size_t i = 0; i < joinsBefore[block]; ++i) {
                right.add(score);
                if (const auto bad = Decode(before).join(foreignBlock(album, photo, blockSize, dice))) wrong.add(*bad);
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: measure_seams DATA_FOLDER\n";
        return 2;
    }
    const Album album =
        makeAlbum(measuringPhotos(), {.count = kPhotos, .seed = kSeed, .smallest = 100'000, .largest = 1'500'000});
    Dice dice(kSeed);
    Measurement measurement;
    for (size_t photo = 0; photo < album.size(); ++photo) {
        for (const size_t blockSize : kBlockSizes) measurement.addPhoto(album, photo, blockSize, dice);
    }

    const std::filesystem::path folder = argv[1];
    measurement.right.write(folder / kJpegRightProbabilityFile);
    measurement.wrong.write(folder / kJpegWrongProbabilityFile);
    std::cout << "Measured " << measurement.right.total() << " right joins and " << measurement.wrong.total()
              << " wrong ones.\n";
}
