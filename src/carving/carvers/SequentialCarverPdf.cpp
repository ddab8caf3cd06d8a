#include "carving/carvers/SequentialCarverPdf.h"

#include <charconv>

#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/Outcomes.h"

namespace Reassembly {
namespace {

// ISO 32000-1: 7.3.8 for streams, 7.5.5 for the trailer, annex F for linearized files.
constexpr std::string_view kLengthKey = "Length ";
constexpr std::string_view kIndirectReference = " 0 R";
constexpr std::string_view kStream = "stream";
constexpr std::string_view kEndStream = "endstream";
constexpr std::string_view kEndOfFile = "%%EOF";
constexpr size_t kLongestLineEnd = 2;

/// How far the next stream, or the end of the file, may lie from the end of a stream.
constexpr size_t kLookAhead = 2048;

/// Every "endstream" is a hit, so walks without a limit would take quadratic time. The later hits carry the run on.
constexpr uint64_t kMostStreamsPerHit = 64;

struct Number {
    uint32_t value = 0;  ///< 0 when there is none, and when it is negative or too large.
    std::string_view rest;
};

Number readNumber(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n+"), text.size()));
    Number number;
    const char* end = std::from_chars(text.data(), text.data() + text.size(), number.value).ptr;
    number.rest = text.substr(end - text.data());
    return number;
}

/// The file length that the first block of a linearized file declares, else 0.
uint64_t declaredLength(ByteView firstBlock) {
    std::string_view text = firstBlock.text();
    text = text.substr(0, text.find('\0'));

    bool isLinearized = false;
    uint32_t length = 0;
    while (!text.empty()) {
        const std::string_view token = text.substr(0, text.find_first_of("\n\r<>/"));
        if (token.starts_with("Linearized 1")) isLinearized = true;
        if (token.starts_with("L ")) length = readNumber(token.substr(1)).value;
        text.remove_prefix(std::min(token.size() + 1, text.size()));
    }
    return isLinearized ? length : 0;
}

bool isLineEnd(uint8_t byte) {
    return byte == '\r' || byte == '\n';
}

/// How many of the first two bytes are a carriage return or a line feed.
uint64_t lineEndSize(ByteView bytes) {
    return std::ranges::count_if(bytes.from(0, kLongestLineEnd), isLineEnd);
}

/// Where the data of the first stream in `bytes` end, counted from the start of `bytes`. Nothing when there is no
/// stream, or its dictionary does not give the length directly.
std::optional<uint64_t> endOfStreamData(ByteView bytes) {
    const auto key = SequentialCarverPdf::findPattern(bytes, kLengthKey);
    if (!key) return std::nullopt;
    const Number length = readNumber(bytes.from(*key + kLengthKey.size()).text());
    if (length.value == 0 || length.rest.starts_with(kIndirectReference)) return std::nullopt;

    const auto keyword = SequentialCarverPdf::findPattern(bytes.from(*key), kStream);
    if (!keyword) return std::nullopt;
    const uint64_t afterKeyword = *key + *keyword + kStream.size();
    return afterKeyword + lineEndSize(bytes.from(afterKeyword)) + length.value;
}

/// The size of the file, when the first "%%EOF" in `bytes` ends it; counted from the start of `bytes`.
std::optional<uint64_t> endOfTrailer(ByteView bytes) {
    const auto marker = SequentialCarverPdf::findPattern(bytes, kEndOfFile);
    if (!marker) return std::nullopt;
    const size_t afterMarker = *marker + kEndOfFile.size();
    if (bytes.matches(afterMarker, "\r\n")) return afterMarker + kLongestLineEnd;
    return afterMarker + (isLineEnd(bytes.u8(afterMarker)) ? 1 : 0);
}

struct WalkLimits {
    uint64_t mostStreams = UINT64_MAX;
    uint64_t smallestSize = 0;  ///< An "%%EOF" that would make the file smaller closes only a section of it.
};

/// Goes from one "endstream" to the next by the streams' lengths, until the trailer follows one.
Carve walkStreams(const io::WindowReader& file, uint64_t offset, const WalkLimits& limits) {
    std::array<uint8_t, kLookAhead> buffer;
    ByteView ahead = file.readAvailable(offset, buffer);
    BlockNumber end = file.startBlock();

    for (uint64_t count = 0; count < limits.mostStreams; ++count) {
        if (ahead.size() < kLookAhead) return {file.missingBlockResult(), end};
        const auto dataEnd = endOfStreamData(ahead);
        if (!dataEnd) break;

        offset += *dataEnd;
        offset += lineEndSize(file.readAvailable(offset, std::span(buffer).first(kLongestLineEnd)));
        ahead = file.readAvailable(offset, buffer);
        if (ahead.size() < kEndStream.size()) return {file.missingBlockResult(), end};
        if (!ahead.matches(0, kEndStream)) break;

        end = file.blockOf(offset);
        const auto trailerEnd = endOfTrailer(ahead);
        if (trailerEnd && offset + *trailerEnd >= limits.smallestSize) return endFound(file, offset + *trailerEnd);
    }
    return {CarveResult::Stop, end};
}

}  // namespace

Carve SequentialCarverPdf::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    const uint64_t length = declaredLength(window.find(start));
    const size_t lastLineSize = kEndOfFile.size() + 1;
    if (length >= lastLineSize) {
        const auto marker = file.copy<kEndOfFile.size()>(length - lastLineSize);
        if (!marker) return blockMissing(file);
        if (ByteView(*marker).matches(0, kEndOfFile)) return endFound(file, length);
    }
    return walkStreams(file, 0, {.smallestSize = length});
}

Carve SequentialCarverPdf::carveFromKeyword(const io::MediaStream& window, BlockNumber start, std::string_view label,
                                            uint32_t hitOffset) {
    const io::WindowReader file(window, start);
    Carve carve = stopped(file);
    if (label == KeywordLabel::kPdfHeader) {
        carve = walkStreams(file, 0, {});
    } else if (label == KeywordLabel::kPdfStream) {
        const std::string_view hit = file.restOfBlock(hitOffset).from(0, kEndStream.size()).text();
        if (kEndStream.starts_with(hit)) carve = walkStreams(file, hitOffset, {.mostStreams = kMostStreamsPerHit});
    }
    // What ends here is only a piece of a file.
    if (carve.result == CarveResult::EndFound) carve.result = CarveResult::Stop;
    return carve;
}

std::optional<size_t> SequentialCarverPdf::findPattern(ByteView text, std::string_view pattern) {
    const size_t position = text.text().find(pattern);
    return position != std::string_view::npos ? std::optional(position) : std::nullopt;
}

}  // namespace Reassembly
