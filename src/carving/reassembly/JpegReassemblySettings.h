#pragma once

#include <cstdint>

namespace boost::program_options {
class options_description;
}

namespace Reassembly {

/// Settings that can describe themselves as program options.
class Configurable {
public:
    virtual ~Configurable() = default;
    /// The options refer to this object's fields, so it must outlive the description.
    virtual void addOptions(boost::program_options::options_description& description) = 0;
};

/// What steers the search for a JPEG's missing pieces. Thresholds are seam scores: lower is a better fit.
struct JpegReassemblySettings : Configurable {
    /// A candidate that scores above this is never kept.
    double threshold_ignore_match = 0.3;
    /// Steers nothing.
    double threshold_high = 0.1;
    /// Accepts the fragment that follows on the medium.
    double threshold_sequential = 0.05;
    /// The same after a rejection; also the limit for a lone fragment that ends the image.
    double threshold_low = 0.03;
    /// A candidate below this ends the whole search.
    double threshold_fwd = 0.015;
    /// A candidate below this ends the search backward.
    double threshold_bwd = 0.01;
    /// How often one header's path may be extended.
    int32_t max_number_calls = 7;
    /// Added to the threshold of a candidate that directly follows the path's last block.
    double padding_sequential = 0.05;
    int32_t max_fragments_forward_search = 4000;
    int32_t max_fragments_backward_search = 4000;
    /// 1 searches forward only. Any value but 0 gives up on a path that nothing follows.
    int32_t forward_sweep = 0;
    /// Steers nothing.
    int32_t break_on_low_threshold = 1;
    /// The time limit of one run; 0 for none.
    int32_t secs_forced_termination = 0;
    int32_t ignore_zeroes = 0;
    /// 1 holds a lone fragment that ends the image to `threshold_low`.
    int32_t enforce_thresh_footer_fragment = 1;

    void addOptions(boost::program_options::options_description& description) override;
};

}  // namespace Reassembly
