#pragma once

#include <map>
#include <set>

#include "platform/RawDevice.h"
#include "support/Bytes.h"

namespace Reassembly::test {

/// A medium given by those of its 64-byte lines that are not all zeros. A volume of megabytes thus becomes an input of
/// kilobytes, nearly all of which are structure that a decoder reads.
///
/// The input is a row of records: a line's number in three bytes, a byte of flags, and the line. The first record's
/// number is the medium's length. Any bytes are a valid input. Borrows them.
class SparseMedium : public platform::RawDevice {
public:
    static constexpr size_t kLineSize = 64;
    static constexpr size_t kRecordSize = 4 + kLineSize;

    [[nodiscard]] static Bytes pack(ByteView medium);
    explicit SparseMedium(ByteView input);

    int64_t length() const override { return length_; }
    std::optional<platform::DeviceIdentity> identity() const override { return std::nullopt; }
    ReadResult read(int64_t offset, std::span<uint8_t> buffer) override;

private:
    int64_t length_;
    std::map<int64_t, ByteView> lines_;
    std::set<int64_t> unreadable_;
};

}  // namespace Reassembly::test
