#include "carving/carvers/SequentialCarverHtml.h"

#include <algorithm>

#include "carving/carvers/KeywordLabels.h"
#include "carving/carvers/Outcomes.h"

namespace Reassembly {
namespace {

/// How far from a block's end an angle bracket is looked for.
constexpr size_t kTagReach = 100;

constexpr std::string_view kInlineTags[] = {"em", "EM", "img", "IMG"};
constexpr size_t kLongestInlineTag = 3;

/// An element that a keyword opens.
struct Element {
    char letter;
    size_t openingSize;  ///< The bytes of the hit that are passed over.
    uint64_t limit;      ///< It has to close before this offset.
};

std::optional<Element> elementOf(std::string_view label, uint64_t blockSize) {
    constexpr uint64_t kParagraphBlocks = 4;
    constexpr uint64_t kAnchorOverhang = 200;
    if (label == KeywordLabel::kHtmlParagraph) return Element{'p', 3, kParagraphBlocks * blockSize};
    if (label == KeywordLabel::kHtmlAnchor) return Element{'a', 6, blockSize + kAnchorOverhang};
    return std::nullopt;
}

bool beginsWithInlineTag(ByteView restOfBlock) {
    return restOfBlock.size() > kLongestInlineTag &&
           std::ranges::any_of(kInlineTags, [&](std::string_view tag) { return restOfBlock.matches(0, tag); });
}

enum class State { Text, AfterBracket, AfterSlash, AfterLetter, Closed, Rejected };

/// Takes the first byte of `restOfBlock` in the search for the tag that closes the element named `letter`.
State advance(State state, ByteView restOfBlock, char letter) {
    constexpr uint8_t kLowerCaseBit = 0x20;
    const uint8_t byte = restOfBlock.u8(0);
    if (byte == '<') return state == State::Text ? State::AfterBracket : state;
    if (byte == '/') return state == State::AfterBracket ? State::AfterSlash : State::Text;
    if (byte == '>') return state == State::AfterLetter ? State::Closed : State::Text;

    if (state == State::AfterSlash && (byte | kLowerCaseBit) == letter) return State::AfterLetter;
    const bool beginsTagName = state == State::AfterBracket || state == State::AfterSlash;
    const bool isAllowed = beginsTagName ? beginsWithInlineTag(restOfBlock) : byte <= 'z';
    return isAllowed ? State::Text : State::Rejected;
}

}  // namespace

Carve SequentialCarverHtml::carveFromHeader(const io::MediaStream& window, BlockNumber start) {
    const io::WindowReader file(window, start);
    if (!file.isLoaded(start)) return failed(file);

    BlockNumber end = start;
    while (endsInsideTag(window.find(end))) {
        const ByteView next = window.find(end + 1);
        if (next.empty()) return {file.missingBlockResult(), end};
        if (!beginsInsideTag(next)) break;
        ++end;
    }
    return {CarveResult::Stop, end};
}

Carve SequentialCarverHtml::carveFromKeyword(const io::MediaStream& window, BlockNumber start, std::string_view label,
                                             uint32_t hitOffset) {
    const io::WindowReader file(window, start);
    const auto element = elementOf(label, file.blockSize());
    if (!element) return stopped(file);

    State state = State::Text;
    ByteView restOfBlock;
    for (uint64_t offset = hitOffset + element->openingSize; offset < element->limit; ++offset) {
        if (restOfBlock.empty()) restOfBlock = file.restOfBlock(offset);
        if (restOfBlock.empty()) return vitalBlockMissing(file);

        state = advance(state, restOfBlock, element->letter);
        if (state == State::Closed && offset >= file.blockSize()) return {CarveResult::EndFound, start + 1};
        if (state == State::Closed || state == State::Rejected) break;
        restOfBlock = restOfBlock.from(1);
    }
    return stopped(file);
}

bool SequentialCarverHtml::endsInsideTag(ByteView block) {
    const std::string_view tail = block.from(block.size() - std::min(block.size(), kTagReach)).text();
    const size_t bracket = tail.find_last_of("<>");
    return bracket != std::string_view::npos && tail[bracket] == '<';
}

bool SequentialCarverHtml::beginsInsideTag(ByteView block) {
    const std::string_view head = block.from(0, kTagReach).text();
    const size_t bracket = head.find_first_of("<>");
    return bracket != std::string_view::npos && head[bracket] == '>';
}

}  // namespace Reassembly
