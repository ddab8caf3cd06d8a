#include "decoders/raw/CiffSignature.h"

namespace Reassembly::CiffSignature {
namespace {

using namespace std::string_view_literals;

// Entries of a 16-bit tag, a 32-bit size and a 32-bit offset, little-endian.
constexpr std::string_view kSignature =
    "\x0E\x18\x0C\x00\x00\x00\x00\x00\x00\x00"  // capture time
    "\x16\x08\x20\x00\x00\x00\x28\x00\x00\x00"  // file name
    "\x17\x08\x20\x00\x00\x00\x48\x00\x00\x00"  // thumbnail file name
    "\x05\x08\x00\x01\x00\x00\x68\x00\x00\x00"  // description
    "\x03\x30\x10\x00\x00\x00\x68\x01\x00\x00"  // exposure directory
    "\x04\x28\x5A\x00\x00\x00\x78\x01\x00\x00"  // image description directory
    "\x07\x28\xB2\x00\x00\x00\xD2\x01\x00\x00"  // camera directory
    "\x0B\x30"sv;                               // the tag of the Exif directory
static_assert(kSignature.size() == kSize);

// The camera directory comes in a second size.
constexpr size_t kCameraSizeAt = 62;
constexpr std::string_view kOtherCameraSize = "\xA8";

constexpr std::string_view kHead = kSignature.substr(0, kCameraSizeAt);
constexpr std::string_view kCameraSize = kSignature.substr(kCameraSizeAt, 1);
constexpr std::string_view kTail = kSignature.substr(kCameraSizeAt + 1);

}  // namespace

std::optional<size_t> find(ByteView bytes) {
    const std::string_view text = bytes.text();
    for (size_t at = text.find(kHead); at != std::string_view::npos; at = text.find(kHead, at + 1)) {
        const ByteView rest = bytes.from(at + kHead.size());
        if ((rest.matches(0, kCameraSize) || rest.matches(0, kOtherCameraSize)) && rest.matches(1, kTail)) return at;
    }
    return std::nullopt;
}

}  // namespace Reassembly::CiffSignature
