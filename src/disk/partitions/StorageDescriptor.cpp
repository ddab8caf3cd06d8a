#include "disk/partitions/StorageDescriptor.h"

#include "utils/zq_strings.h"

namespace Reassembly {
namespace {

constexpr size_t kAtaSerialLength = 20;

std::string fromHex(std::string_view digits) {
    const auto valueOf = [](char digit) { return digit >= '0' && digit <= '9' ? digit - '0' : digit - 'a' + 10; };
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes += static_cast<char>(valueOf(digits[i]) * 16 + valueOf(digits[i + 1]));
    }
    return bytes;
}

std::string swapPairs(std::string text) {
    for (size_t i = 0; i + 1 < text.size(); i += 2) std::swap(text[i], text[i + 1]);
    return text;
}

/// An ATA drive keeps its serial number in 16-bit words. Drivers pass them on with the bytes swapped, some as
/// hexadecimal digits; a number that shows the prefix "WD-W" is in order already.
std::string readableSerialNumber(const std::string& reported) {
    if (reported.size() == 2 * kAtaSerialLength) return swapPairs(fromHex(reported));
    if (reported.size() == kAtaSerialLength && reported.find("WD-W") == std::string::npos) return swapPairs(reported);
    return reported;
}

}  // namespace

void queryStorageDescriptor(const io::BasicInputStream& stream, PartitionContainer& container) {
    const auto identity = stream.identity();
    if (!identity) return;
    container.vendorId = zq_strings::toWide(identity->vendorId);
    container.productId = zq_strings::toWide(identity->productId);
    container.serialNumber += zq_strings::toWide(readableSerialNumber(identity->serialNumber));
    container.busType = identity->busType;
}

}  // namespace Reassembly
