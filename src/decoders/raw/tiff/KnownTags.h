#pragma once

#include "decoders/raw/tiff/Directory.h"

namespace Reassembly::tiff {

struct TagRange {
    uint16_t first;
    uint16_t last;
};

/// The tags of TIFF 6.0 and its extensions, Exif 2.2, TIFF/EP and DNG, and a few registered private ones. Their values
/// are known to be part of the file; the offset in any other entry may mean anything.
inline constexpr TagRange _known_tag_set[] = {
    {254, 259},     {262, 266},     {269, 274},     {277, 293},     {296, 297},     {301, 301},     {305, 306},
    {315, 328},     {330, 330},     {332, 334},     {336, 347},     {351, 351},     {400, 405},     {433, 434},
    {512, 515},     {517, 521},     {529, 532},     {559, 559},     {700, 700},     {32781, 32781}, {32932, 32932},
    {33432, 33432}, {33434, 33434}, {33437, 33437}, {33445, 33452}, {33550, 33550}, {33723, 33723}, {33918, 33920},
    {33922, 33922}, {34264, 34264}, {34377, 34377}, {34665, 34665}, {34675, 34675}, {34732, 34732}, {34735, 34737},
    {34850, 34850}, {34852, 34853}, {34855, 34856}, {34908, 34910}, {36864, 36864}, {36867, 36868}, {37121, 37122},
    {37377, 37386}, {37396, 37396}, {37500, 37500}, {37510, 37510}, {37520, 37522}, {37724, 37724}, {40960, 40965},
    {41483, 41484}, {41486, 41488}, {41492, 41493}, {41495, 41495}, {41728, 41730}, {41985, 41996}, {42016, 42016},
    {42112, 42113}, {50215, 50218}, {50706, 50738}, {50740, 50741}, {50778, 50780}, {50784, 50784},
};

[[nodiscard]] constexpr bool isKnownTag(Tag tag) {
    const auto number = static_cast<uint16_t>(tag);
    return std::ranges::any_of(_known_tag_set,
                               [&](TagRange range) { return range.first <= number && number <= range.last; });
}

}  // namespace Reassembly::tiff
