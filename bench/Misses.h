#pragma once

#include <string>

#include "support/cards/Card.h"

namespace Reassembly::bench {

/// Why a photo did not come back: the first place where its record leaves the truth.
struct Miss {
    std::string_view stage;
    std::string details;
};

/// `found` has the layout of each photo's record; it is empty where there is none. Collates the part of the card that
/// holds the photo once more, with the data files of the current directory.
[[nodiscard]] Miss explainMiss(const test::Card& card, const std::vector<io::FileLayout>& found, size_t photo);

}  // namespace Reassembly::bench
