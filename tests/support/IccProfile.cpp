/*
 * Assembles an ICC profile from its tags. They are built first, because the tag table needs their
 * sizes and offsets and the header needs the total. The tone curves are the only part that varies
 * in size, so their length is worked out from what the fixed parts leave over.
 */
#include "support/IccProfile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "utils/Arithmetic.h"

namespace Reassembly::test {
namespace {

constexpr ByteOrder kOrder = ByteOrder::Big;
constexpr size_t kHeaderSize = 128;
constexpr size_t kTagEntrySize = 12;
constexpr size_t kCurveHeaderSize = 12;
constexpr double kGamma = 2.2;

void appendSignature(Bytes& to, std::string_view signature) {
    append(to, bytesOf(signature));
}

/// s15Fixed16Number
void appendFixed(Bytes& to, double value) {
    // 1.0 becomes 0x00010000 and 0.9642 becomes 0x0000F6D6. The cast keeps the two's complement of
    // a negative value.
    appendField(to, static_cast<uint32_t>(std::lround(value * 65536)), 4, kOrder);
}

Bytes xyz(double x, double y, double z) {
    Bytes tag;
    appendSignature(tag, "XYZ ");
    // The four bytes after a tag's type signature are reserved and must be zero.
    appendField(tag, 0, 4, kOrder);
    for (const double value : {x, y, z}) appendFixed(tag, value);
    return tag;
}

Bytes description(const std::string& text) {
    Bytes tag;
    appendSignature(tag, "desc");
    appendField(tag, 0, 4, kOrder);
    appendField(tag, text.size() + 1, 4, kOrder);
    append(tag, bytesOf(text));
    tag.push_back(0);
    // No Unicode and no ScriptCode description.
    tag.resize(tag.size() + 4 + 4 + 2 + 1 + 67);
    return tag;
}

Bytes curve(size_t entries) {
    Bytes tag;
    appendSignature(tag, "curv");
    appendField(tag, 0, 4, kOrder);
    appendField(tag, entries, 4, kOrder);
    for (size_t i = 0; i < entries; ++i) {
        // Needs at least two entries, or this divides by zero. The inputs run from 0 to exactly 1,
        // so the last entry is 65535.
        const double x = static_cast<double>(i) / static_cast<double>(entries - 1);
        appendField(tag, static_cast<uint16_t>(std::lround(std::pow(x, kGamma) * 65535)), 2, kOrder);
    }
    return tag;
}

}  // namespace

Bytes makeIccProfile(size_t size) {
    std::vector<std::pair<std::string_view, Bytes>> tags = {
        {"desc", description("Corvane test RGB")}, {"wtpt", xyz(0.9642, 1.0, 0.8249)},
        {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},     {"gXYZ", xyz(0.3851, 0.7169, 0.0971)},
        {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
    };
    // Eight table entries: the five tags above and the three curves still to come.
    size_t fixed = kHeaderSize + 4 + 8 * kTagEntrySize;
    for (const auto& [signature, tag] : tags) fixed += roundUp(tag.size(), 4);
    // A size of 1024 leaves 608 bytes beside the fixed 416, which gives 89 entries. Each curve
    // then takes 190 bytes, 192 with padding, and the profile 992. The arithmetic is unsigned and
    // relies on a size well above the fixed part.
    const size_t entries = std::max<size_t>(2, (std::max(size, fixed) - fixed) / 3 / 2 - kCurveHeaderSize);
    for (const std::string_view signature : {"rTRC", "gTRC", "bTRC"}) tags.emplace_back(signature, curve(entries));

    Bytes table;
    appendField(table, tags.size(), 4, kOrder);
    Bytes data;
    // Offsets count from the start of the profile, so the header and the complete table come
    // before the first tag.
    size_t offset = kHeaderSize + 4 + tags.size() * kTagEntrySize;
    for (const auto& [signature, tag] : tags) {
        appendSignature(table, signature);
        appendField(table, offset + data.size(), 4, kOrder);
        // The table notes the size without padding, while the padding keeps each offset a multiple
        // of 4.
        appendField(table, tag.size(), 4, kOrder);
        append(data, tag);
        padTo(data, 4);
    }

    Bytes profile;
    appendField(profile, kHeaderSize + table.size() + data.size(), 4, kOrder);
    appendField(profile, 0, 4, kOrder);           // preferred CMM
    appendField(profile, 0x02100000, 4, kOrder);  // version 2.1
    for (const std::string_view signature : {"mntr", "RGB ", "XYZ "}) appendSignature(profile, signature);
    for (const int field : {2021, 3, 4, 5, 6, 7}) appendField(profile, field, 2, kOrder);
    appendSignature(profile, "acsp");
    // Zeros for the header fields in between; the illuminant belongs at byte 68.
    profile.resize(68);
    for (const double value : {0.9642, 1.0, 0.8249}) appendFixed(profile, value);
    profile.resize(kHeaderSize);
    append(profile, table);
    append(profile, data);
    return profile;
}

}  // namespace Reassembly::test
