#include "carving/carvers/SequentialCarverExe.h"

#include "carving/carvers/Outcomes.h"

namespace Reassembly {
namespace {

using namespace std::string_view_literals;

constexpr size_t kPePointerOffset = 0x3C;
constexpr std::string_view kPeSignature = "PE\0\0"sv;

}  // namespace

Carve SequentialCarverExe::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    const ByteView dosHeader = window.find(start);
    if (dosHeader.empty()) return vitalBlockMissing(file);

    const uint32_t peOffset = dosHeader.u32le(kPePointerOffset);
    if (!dosHeader.matches(0, "MZ") || peOffset > INT32_MAX) return stopped(file);

    const auto signature = file.copy<kPeSignature.size()>(peOffset);
    if (!signature) return vitalBlockMissing(file);
    if (!ByteView(*signature).matches(0, kPeSignature)) return stopped(file);
    return stoppedAt(file, peOffset + kPeSignature.size());
}

}  // namespace Reassembly
