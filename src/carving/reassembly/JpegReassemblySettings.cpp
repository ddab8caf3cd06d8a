/*
 * Binds the fields of the search settings to program options, so that parsed values land directly
 * in the object that the search is given.
 */
#include "carving/reassembly/JpegReassemblySettings.h"

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/value_semantic.hpp>

namespace Reassembly {

void JpegReassemblySettings::addOptions(boost::program_options::options_description& description) {
    // `field` is taken by reference because `value(&field)` keeps its address, and boost writes
    // there only on `notify`. The field's type selects the parser, and as no default is
    // registered, an option that is absent leaves the initialiser in place. The name
    // `padding_sequential` is registered as `jpeg_reassembly.padding_sequential`.
    const auto add = [&](const std::string& name, auto& field, const char* text) {
        description.add_options()(("jpeg_reassembly." + name).c_str(), boost::program_options::value(&field), text);
    };
    add("threshold_ignore_match", threshold_ignore_match, "ignore match threshold");
    add("threshold_high", threshold_high, "high threshold");
    add("threshold_sequential", threshold_sequential, "sequential threshold");
    add("threshold_low", threshold_low, "low threshold");
    add("threshold_fwd", threshold_fwd, "forward threshold");
    add("threshold_bwd", threshold_bwd, "backward threshold");
    add("max_number_calls", max_number_calls, "max num of calls");
    add("padding_sequential", padding_sequential, "padding sequential");
    add("max_fragments_forward_search", max_fragments_forward_search, "max_fragments_forward_search");
    add("max_fragments_backward_search", max_fragments_backward_search, "max_fragments_backward_search");
    // An integer, not a switch, so the option needs a value, such as 1.
    add("forward_sweep", forward_sweep, "enable forward sweep");
    add("ignore_zeroes", ignore_zeroes, "ignore zero blocks");
    add("break_on_low_threshold", break_on_low_threshold, "break_on_low_threshold");
    add("secs_forced_termination", secs_forced_termination, "secs_forced_termination");
    add("enforce_thresh_footer_fragment", enforce_thresh_footer_fragment, "enforce_thresh_footer_fragment");
}

}  // namespace Reassembly
