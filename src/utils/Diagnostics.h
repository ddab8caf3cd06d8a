#pragma once

#include <functional>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "utils/Unicode.h"

namespace Reassembly {

/// Receives each diagnostic line, without its line end.
using DiagnosticSink = std::function<void(std::string_view line)>;

/// Sends all lines to `sink` in place of the standard streams; an empty sink restores them. Returns the former sink.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

namespace detail {

enum class Channel { StandardError, StandardOutput };

void writeLine(Channel channel, std::string line);

template <class Piece>
void appendPiece(std::ostream& line, const Piece& piece) {
    if constexpr (std::is_enum_v<Piece>) {
        line << +static_cast<std::underlying_type_t<Piece>>(piece);
    } else if constexpr (std::is_convertible_v<const Piece&, std::u16string_view>) {
        line << toUtf8(piece);
    } else if constexpr (std::is_same_v<Piece, unsigned char> || std::is_same_v<Piece, signed char>) {
        line << +piece;
    } else {
        line << piece;
    }
}

}  // namespace detail

/// The pieces as one text. Enums and bytes appear as numbers, UTF-16 as UTF-8.
template <class... Pieces>
[[nodiscard]] std::string concatenate(const Pieces&... pieces) {
    std::ostringstream text;
    (detail::appendPiece(text, pieces), ...);
    return text.str();
}

/// Writes the pieces as one line on the standard error stream, all at once, from any thread.
template <class... Pieces>
void diagnose(const Pieces&... pieces) {
    detail::writeLine(detail::Channel::StandardError, concatenate(pieces...));
}

/// `diagnose` for a function that gives up: always false.
template <class... Pieces>
bool refuse(const Pieces&... pieces) {
    diagnose(pieces...);
    return false;
}

/// `diagnose` for the few lines that belong on the standard output.
template <class... Pieces>
void announce(const Pieces&... pieces) {
    detail::writeLine(detail::Channel::StandardOutput, concatenate(pieces...));
}

}  // namespace Reassembly
