#pragma once

#include <array>

namespace Reassembly::test {

/// One data file of each kind. The first byte of an input of `fuzz_data_files` is an index into this list.
inline constexpr std::array kDataFiles = {"config.ini",           "collation.lst",       "patterns/images.txt",
                                          "english.txt",          "models/classes.txt",  "models/jpeg2_512.mn",
                                          "models/jpeg2_512.std", "jpeg_right_prob.txt", "jpeg_wrong_prob.txt"};

}  // namespace Reassembly::test
