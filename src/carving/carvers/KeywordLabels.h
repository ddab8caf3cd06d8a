#pragma once

#include <string_view>

/// The labels by which the pattern files tell the collation pass and the carvers what a keyword is.
namespace Reassembly::KeywordLabel {

inline constexpr std::string_view kJpegMarker = "_jpeg_marker_";
inline constexpr std::string_view kPdfHeader = "_pdf_header_";
inline constexpr std::string_view kPdfStream = "_pdf_stream_";
inline constexpr std::string_view kWordEmbed = "_word_embed_";
inline constexpr std::string_view kPowerPointEmbed = "_ppt_embed_";
inline constexpr std::string_view kRootEntry = "_root_entry_";
inline constexpr std::string_view kHtmlParagraph = "_<p>_html_marker_";
inline constexpr std::string_view kHtmlAnchor = "_<a>_html_marker_";

}  // namespace Reassembly::KeywordLabel
