/*
 * Turns name:value lines into typed values. The table of declared names drives it all: it decides
 * which names are accepted, how each text is converted and which values must be there. Reading
 * adds to the values already held, and a line that fails changes none of them, so validate has to
 * be called afterwards to learn whether the set is full.
 */
#include "carving/config/ConfigurationDirectives.h"

#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>

#include "carving/config/TextFile.h"
#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

enum class ValueType { Integer, Floating, String };

const std::map<std::string, ValueType> kDeclared = {
    {"base_config", ValueType::String},
    {"binstat_fn", ValueType::String},
    {"boot_sector_size", ValueType::Integer},
    {"debug_fn", ValueType::String},
    {"default_cluster_size", ValueType::Integer},
    {"default_sector_size", ValueType::Integer},
    {"footer_zero_percentage", ValueType::Floating},
    {"jpeg_entropy", ValueType::Floating},
    {"log_fn", ValueType::String},
    {"max_chunk_size", ValueType::Integer},
    {"max_zero_blocks_office_type1", ValueType::Integer},
    {"max_zero_blocks_office_type2", ValueType::Integer},
    {"msofficedoc_lang_limit", ValueType::Floating},
    {"msofficedoc_zero_limit", ValueType::Floating},
    {"zip_like_entropy", ValueType::Floating},
};

template <class Number>
boost::any toNumber(const std::string& text, const char* typeName) {
    // The whole text must convert: as an int32_t, "12" is accepted, while "12.5" and "12a" are
    // reported and give an empty value, which setValue takes as a refusal.
    if (Number number{}; boost::conversion::try_lexical_convert(text, number)) return number;
    diagnose(typeName, " cast exception in configuration directive");
    return {};
}

boost::any convert(const std::string& text, ValueType type) {
    if (type == ValueType::Integer) return toNumber<int32_t>(text, "int");
    if (type == ValueType::Floating) return toNumber<double>(text, "double");
    return text;
}

}  // namespace

bool ConfigurationDirectives::read(const std::string& fileName) {
    const auto lines = readLines(fileName);
    if (!lines) {
        diagnose("Cannot open base configuration file for oscar: ", fileName);
        return false;
    }

    // One character class for the value: Boost would keep a frame of state for each repeat of a group.
    static const boost::regex kDirective(R"((\w+):([\w.]+))");
    int number = 0;
    for (const std::string& line : *lines) {
        ++number;
        // The whole line must match, so "max_chunk_size: 64" is refused for its blank, and so is a
        // value with a slash or a minus sign.
        if (boost::smatch match; !boost::regex_match(line, match, kDirective)) {
            diagnose("Error in configuration line: ", number);
        } else if (!setValue(match[1], match[2])) {
            diagnose("Invalid configuration directive: ", number);
        }
    }
    return true;
}

bool ConfigurationDirectives::setValue(const std::string& name, const std::string& text) {
    const auto declared = kDeclared.find(name);
    if (declared == kDeclared.end()) return false;
    boost::any value = convert(text, declared->second);
    if (value.empty()) return false;
    // A name that occurs twice keeps its last valid value.
    values_[name] = std::move(value);
    return true;
}

bool ConfigurationDirectives::validate() const {
    for (const auto& [name, type] : kDeclared) {
        if (!values_.contains(name)) diagnose("Missing directive: ", name);
    }
    // Comparing the sizes is enough, since setValue admits declared names only.
    return values_.size() == kDeclared.size();
}

boost::any ConfigurationDirectives::get(const std::string& name) const {
    const auto value = values_.find(name);
    // The empty value makes the any_cast in getAs throw.
    return value == values_.end() ? boost::any() : value->second;
}

}  // namespace Reassembly
